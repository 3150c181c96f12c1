// The solver's answers by position: open addressing over hashed keys, forgotten by a new stamp.
#include "PositionAnswers.h"

#include <algorithm>
#include <bit>

PositionAnswers::PositionAnswers(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

PositionAnswers::Key PositionAnswers::keyOf(std::string_view bytes) {
    // FNV-1a, and a multiply-rotate hash with another start, over the same bytes.
    Key key{0xcbf29ce484222325ull, 0x9e3779b97f4a7c15ull};
    for (unsigned char c : bytes) {
        key.a = (key.a ^ c) * 0x100000001b3ull;
        key.b = std::rotl((key.b + c) * 0xff51afd7ed558ccdull, 29);
    }
    key.b ^= key.b >> 33;
    key.b *= 0xc4ceb9fe1a85ec53ull;
    key.b ^= key.b >> 33;
    return key;
}

std::size_t PositionAnswers::slotOf(const Key& key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(key.a ^ (key.a >> 29)) & mask;
    while (slots_[i].stamp == stamp_ && !(slots_[i].key == key))
        i = (i + 1) & mask;
    return i;
}

const PositionAnswers::Answer* PositionAnswers::find(const Key& key) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[slotOf(key)];
    return slot.stamp == stamp_ ? &slot.answer : nullptr;
}

void PositionAnswers::grow() {
    // The table starts small and doubles while half full, up to twice the capacity: a game that keeps
    // few answers holds little memory, and each doubling moves at most half the final table.
    const std::size_t full = std::bit_ceil(capacity_ * 2);
    const std::size_t next = slots_.empty() ? std::min(full, kFirstSlots) : slots_.size() * 2;
    std::vector<Slot> old(next);
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.stamp == stamp_) slots_[slotOf(slot.key)] = slot;
}

bool PositionAnswers::add(const Key& key, const Answer& answer) {
    if (slots_.empty() || (size_ * 2 >= slots_.size() && slots_.size() < std::bit_ceil(capacity_ * 2)))
        grow();
    Slot& slot = slots_[slotOf(key)];
    if (slot.stamp != stamp_) {
        if (size_ >= capacity_) return false;
        slot.stamp = stamp_;
        slot.key = key;
        ++size_;
    }
    slot.answer = answer;
    return true;
}

void PositionAnswers::clear() {
    size_ = 0;
    if (++stamp_ != 0) return;
    // Once in four billion clears the stamps start over.
    std::fill(slots_.begin(), slots_.end(), Slot{});
    stamp_ = 1;
}
