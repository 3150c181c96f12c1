// The shared animation recipes.
#include "AnimationPresets.h"

#include "Actions.h"
#include "Easing.h"

// Builds ready-made actions and returns them without running them. Moves and scales aim at
// absolute values, so a node ends in the same state wherever it started. The two endless ones run
// until they are stopped.
eng::Action* AnimationPresets::transitionUp(const eng::Size& window) {
    return eng::EaseAction::easeIn(
        eng::MoveTo::create(0.4f, eng::Vec2(window.width * 0 / 100, window.height * 0 / 100)), 0.5f);
}

eng::Action* AnimationPresets::transitionDown(const eng::Size& window) {
    return eng::EaseAction::easeOut(
        eng::MoveTo::create(0.4f, eng::Vec2(window.width * 0 / 100, window.height * -100 / 100)), 0.5f);
}

eng::Action* AnimationPresets::fadeForever() {
    return eng::RepeatForever::create(eng::Sequence::create(
        {eng::FadeIn::create(0.8f), eng::DelayTime::create(0.4f), eng::FadeOut::create(0.4f)}));
}

eng::Action* AnimationPresets::heartbeat(float pause) {
    // A pause of 1 second gives a beat every 1.3 seconds.
    return eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(0.2f, 1.16f), eng::ScaleTo::create(0.1f, 1.0f),
                               eng::DelayTime::create(pause)}));
}

eng::Action* AnimationPresets::bomb() {
    // Both parts run at once, so the node is fully transparent just as it reaches its largest
    // size.
    return eng::Spawn::create({eng::EaseAction::easeIn(eng::ScaleTo::create(1.3f, 4.4f), 0.5f),
                               eng::EaseAction::easeOut(eng::FadeOut::create(1.3f), 0.4f)});
}

eng::Action* AnimationPresets::bounce() {
    return eng::Sequence::create({eng::EaseAction::sineOut(eng::ScaleTo::create(2.0f, 1.3f)),
                                  eng::EaseAction::sineIn(eng::ScaleTo::create(1.0f, 1.0f))});
}

eng::Action* AnimationPresets::bounceBack() {
    // Ends at a tenth of the size and does not return to 1.0.
    return eng::EaseAction::sineOut(eng::ScaleTo::create(0.2f, 0.1f));
}
