// Drives a whole app without a window, as a player would: fixed frame steps, injected touches and
// keys, a fresh data directory, a fixed seed and language, node look-ups and screenshots.
#pragma once

#include "EventListener.h"
#include "Types.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace eng {

class Application;
class Node;
class View;

class TestDriver {
  public:
    struct Options {
        std::string dataDir;                 // empty: a fresh temporary directory, removed at teardown
        std::string language = "en";         // device language the app sees
        unsigned seed = 1;                   // srand() before launching
        Size designSize;                     // the app's design size (the director's size without a view)
        int pixelWidth = 0, pixelHeight = 0; // headless view size; 0: the design size
        std::string resourceRoot;            // the app's asset root
        std::string dataFolderName = "app";  // the app's data folder name
        std::string tempDirPrefix = "engine-test"; // name of the fresh data directory before the random part
        bool rendering = true;                     // rasterise every frame (off: build the draw list only)
    };

    // Sets up a clean engine: no scene, fresh caches, the data directory as the writable path, SDL
    // kept off real video and audio devices, and a headless view on the director.
    TestDriver();
    explicit TestDriver(const Options& options);
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    // Runs the app's start-up on the headless view; returns what the app returned.
    bool launch(Application& app);

    // Runs frames of dt seconds, as the platform does: only while the director animates and not after
    // it was asked to end. Returns how many frames ran.
    int step(int frames = 1, float dt = 1.0f / 60);
    int stepSeconds(float seconds, float dt = 1.0f / 60);

    // One finger (id 0), at design coordinates.
    void touchDown(float x, float y);
    void touchMove(float x, float y);
    void touchUp(float x, float y);
    void touchCancel(float x, float y);
    // Down, one frame, up, one frame.
    void tap(float x, float y);
    void tap(const Vec2& p) { tap(p.x, p.y); }
    // Taps the centre of a node's box on screen; false when the node is null.
    bool tapNode(Node* node);
    // Down at `from`, `steps` moves each followed by a frame, up at `to`, one frame.
    void drag(const Vec2& from, const Vec2& to, int steps = 8);
    // The mouse wheel over a point: notches, positive away from the player. True when something used it.
    bool wheel(float x, float y, float steps);
    // Seconds of frames stepped so far: the clock the event dispatcher reads (double-click timing).
    double clock() const { return clock_; }
    void keyPress(KeyCode key);
    void keyRelease(KeyCode key);
    // Typed text into the text box that has the keyboard, as the platform's text input delivers it.
    void typeText(const std::string& utf8);
    // Through the application's callbacks, as the platform does.
    void enterBackground();
    void enterForeground();

    // Searches the running scene depth first, parents before children, in child order.
    Node* find(const std::function<bool(Node*)>& pred) const;
    std::vector<Node*> findAll(const std::function<bool(Node*)>& pred) const;
    Node* findByName(const std::string& name) const;
    // From the running scene: the child with the first tag, its child with the second, and so on.
    Node* findByTagPath(std::initializer_list<int> tags) const;
    // The node and all its ancestors are visible and it is on the running scene.
    static bool isShown(const Node* node);
    // Centre of the node's box in world (design) coordinates.
    static Vec2 worldCenter(const Node* node);

    // Draws the current frame and saves it as PNG.
    bool screenshot(const std::string& path);
    // Draws the current frame and returns it as 0x00RRGGBB pixels, rows top to bottom.
    bool capture(std::vector<uint32_t>& xrgb, int& width, int& height);
    void setRenderingEnabled(bool enabled);

    const std::string& dataDir() const { return dataDir_; }
    View* view() const;
    Application* app() const { return app_; }

    // Ends the run: scenes, timers, listeners, view, caches, fonts, audio record and settings go;
    // the temporary data directory is removed. Called by the destructor.
    void teardown();

  private:
    Options options_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    bool tornDown_ = false;
    double clock_ = 0;
    Application* app_ = nullptr;
};

} // namespace eng
