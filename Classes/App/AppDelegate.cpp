// The application delegate: start-up, background and foreground.
#include "AppDelegate.h"

#include "FirstWindow.h"
#include "Global.h"
#include "HelloWorld.h"
#include "IntroScene.h"
#include "Navigation.h"
#include "NimboRate.h"
#include "Utility.h"
#include "WindowTitle.h"

#include "Audio.h"
#include "Director.h"
#include "FileUtils.h"
#include "Label.h"
#include "NotificationCenter.h"
#include "Scene.h"
#include "Settings.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "View.h"

#include <memory>

namespace {
std::unique_ptr<AppDelegate> g_delegate;
constexpr float kDesignWidth = 640, kDesignHeight = 1136;
// The family every label of the game asks for.
constexpr const char* kFontFamily = "Arial";
} // namespace

AppDelegate::AppDelegate() {
    nameDataFolder();
}

void AppDelegate::nameDataFolder() {
    eng::FileUtils::getInstance()->setDataFolderName("freecell");
}

void AppDelegate::startEarlyWork() {
    // The family every label of the game asks for, and the face for Chinese text.
    eng::Label::findFontsAhead({kFontFamily}, true);
}

bool AppDelegate::haveUsableFont() {
    return eng::Label::canDrawWith(kFontFamily);
}

void AppDelegate::startEarlyFileWork() {
    eng::FileUtils::getInstance()->setSearchPaths({"freecell"});
    eng::SpriteFrameCache::getInstance()->decodeAhead(Global::kAtlasList);
}

AppDelegate* AppDelegate::nativeStart() {
    // The new delegate is stored before the old one goes, so the engine never sees no delegate.
    std::unique_ptr<AppDelegate> old = std::move(g_delegate);
    g_delegate = std::make_unique<AppDelegate>();
    old.reset();
    return g_delegate.get();
}

AppDelegate::~AppDelegate() = default;

eng::ContextAttributes AppDelegate::getContextAttributes() const {
    return {8, 8, 8, 8, 24, 8};
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    eng::View* view = director->getView();
    if (!view) {
        // Only a build without the host gets here: the phone's host has made the view already.
        // With the wide table a first window opens in the shape that shows the largest cards.
        eng::View::FirstPlace first;
        if (HelloWorld::wideTable())
            first = [](int usableWidth, int usableHeight) {
                const WindowSize size = FirstWindow::forScreen(usableWidth, usableHeight);
                return eng::WindowPlace{0, 0, size.width, size.height, size.landscape};
            };
        view = eng::View::createWithRect(WindowTitle::kName, eng::Rect(0, 0, kDesignWidth, kDesignHeight),
                                         1.0f, first);
        director->setView(view);
    }
    director->setDesignSize(eng::Size(kDesignWidth, kDesignHeight));
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::FixedWidth);
    eng::FileUtils::getInstance()->setSearchPaths({"freecell"});
    director->setAnimationInterval(1.0 / 60);

    // The sheets made for this screen are written only after the start's own files (the daily state
    // here, the first deal's save with the table), so on a nearly full disk they never take their room.
    eng::SpriteFrameCache::getInstance()->holdWriting(true);
    Global::GetInstance()->preLoadRes();
    // The felt goes on past the table in a window wider or taller than the design.
    if (eng::SpriteFrame* felt = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("bg.png"))
        view->setBackdrop(felt->getTexture(), felt->getPixelRect(), felt->getOriginalSize());
    Global::GetInstance()->setRecordOpener(&Navigation::openRecords);

    eng::Settings* settings = eng::Settings::getInstance();
    Utility::setSFXVolume(settings->getBoolForKey("UD_SFX", false) ? 0.0f : 1.0f);
    Utility::setBMGVolume(settings->getBoolForKey("UD_BMG", false) ? 0.0f : 1.0f);

    Utility::thirdSDKInit();
    director->runWithScene(IntroScene::scene());
    eng::SpriteFrameCache::getInstance()->holdWriting(false);
    WindowTitle::follow();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::Audio::getInstance()->pauseAllEffects();
    eng::NotificationCenter::getInstance()->postNotification("Notification_DidEnterBackground");
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::Audio::getInstance()->resumeAllEffects();
    NimboRate::getInstance()->willEnterForeground();
    eng::NotificationCenter::getInstance()->postNotification("Notification_WillEnterForeground");
}
