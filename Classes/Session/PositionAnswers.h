// The solver's answers kept by position in a table of fixed size: finding, adding and forgetting them
// all take the same short time however many are kept, so none of it can stall a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class PositionAnswers {
  public:
    // Two independent 64-bit hashes of a position's bytes: equal keys of different positions are too
    // unlikely to matter.
    struct Key {
        std::uint64_t a = 0, b = 0;
        bool operator==(const Key&) const = default;
    };
    // What the owner keeps per position.
    struct Answer {
        std::uint8_t kind = 0;
        std::uint32_t line = 0;
        std::uint32_t from = 0;
    };

    // Holds up to `capacity` answers; the memory is taken as answers come, from the first add().
    explicit PositionAnswers(std::size_t capacity);

    static Key keyOf(std::string_view bytes);

    // The answer kept under the key, or null. Valid until the next add() or clear().
    const Answer* find(const Key& key) const;
    // Keeps the answer (replacing one under the same key); false when the table is full.
    bool add(const Key& key, const Answer& answer);
    // Forgets every answer at once.
    void clear();
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }

  private:
    struct Slot {
        Key key;
        std::uint32_t stamp = 0; // in use when equal to stamp_
        Answer answer;
    };
    static constexpr std::size_t kFirstSlots = 1024;
    std::size_t slotOf(const Key& key) const;
    void grow();

    std::size_t capacity_;
    std::vector<Slot> slots_; // a power of two, at most twice the capacity, probed in order
    std::uint32_t stamp_ = 1;
    std::size_t size_ = 0;
};
