// Small helpers for rules tests: cards by short name ("AS", "TD", "5h") and tables laid out by hand.
#pragma once

#include "TableState.h"

#include <cctype>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Rank "A23456789TJQK" then suit "cdhs" in either case.
inline int card(std::string_view name) {
    static constexpr std::string_view ranks = "A23456789TJQK";
    static constexpr std::string_view suits = "cdhs";
    if (name.size() != 2) throw std::invalid_argument("card name");
    const auto rank = ranks.find(static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    const auto suit = suits.find(static_cast<char>(std::tolower(static_cast<unsigned char>(name[1]))));
    if (rank == std::string_view::npos || suit == std::string_view::npos)
        throw std::invalid_argument("card name");
    return makeCardCode(static_cast<int>(suit), static_cast<int>(rank));
}

inline std::vector<int> cards(std::initializer_list<std::string_view> names) {
    std::vector<int> out;
    for (auto name : names)
        out.push_back(card(name));
    return out;
}

// Every free cell holds a card except those listed, so super-move limits are set explicitly.
inline void fillCellsExcept(TableState& table, std::initializer_list<int> emptyCells) {
    static const int fillers[4] = {card("Kc"), card("Kd"), card("Kh"), card("Ks")};
    for (int i = 0; i < 4; ++i)
        table.freeCells[i] = fillers[i];
    for (int i : emptyCells)
        table.freeCells[i] = kNoCard;
}

// Puts a card in every column not listed, so that only the listed columns are empty.
inline void fillColumnsExcept(TableState& table, std::initializer_list<int> emptyColumns) {
    for (int c = 0; c < 8; ++c)
        if (table.columns[c].empty()) table.columns[c] = {card("Qc")};
    for (int c : emptyColumns)
        table.columns[c].clear();
}
