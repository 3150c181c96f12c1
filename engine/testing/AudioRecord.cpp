// The record of started sound effects, fed by the audio module's play observer.
#include "AudioRecord.h"

namespace eng {

namespace {
constexpr size_t kMaxPlayed = 8192;

std::vector<Audio::Played>& record() {
    static std::vector<Audio::Played> plays;
    return plays;
}
} // namespace

void AudioRecord::attach() {
    Audio::getInstance()->setPlayObserver([](const Audio::Played& p) {
        std::vector<Audio::Played>& plays = record();
        // A long session must not grow the record without bound; tests look at recent plays.
        if (plays.size() >= kMaxPlayed) plays.erase(plays.begin(), plays.begin() + kMaxPlayed / 2);
        plays.push_back(p);
    });
}

const std::vector<Audio::Played>& AudioRecord::played() {
    return record();
}

void AudioRecord::clear() {
    record().clear();
}

} // namespace eng
