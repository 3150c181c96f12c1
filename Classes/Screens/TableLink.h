// The card table as the screens over it see it: the table registers itself, so screens need not link it.
#pragma once

class TableLink {
  public:
    virtual ~TableLink() = default;
    // Deals the game Global's current code names.
    virtual void reset() = 0;
    // Drops the cards and the status bar's figures.
    virtual void clearCardAndStatus() = 0;
    virtual void moveStatus(bool show) = 0;

    // The table in play, or null.
    static TableLink* current() { return current_; }
    static void setCurrent(TableLink* table) { current_ = table; }

  private:
    static inline TableLink* current_ = nullptr;
};
