// Cards and tables for every suite: cards by short name ("AS", "TD", "5h") or by suit and face, and
// tables laid out by hand or written as solver boards.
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

// Suit letter of "cdhs" and face 1 (ace) to 13 (king).
inline int card(char suit, int face) {
    static constexpr std::string_view suits = "cdhs";
    const auto s = suits.find(suit);
    if (s == std::string_view::npos || face < 1 || face > 13) throw std::invalid_argument("card");
    return makeCardCode(static_cast<int>(s), face - 1);
}

inline std::vector<int> cards(std::initializer_list<std::string_view> names) {
    std::vector<int> out;
    for (auto name : names)
        out.push_back(card(name));
    return out;
}

// The foundations filled from the ace up to the given heights (clubs, diamonds, hearts, spades).
inline TableState homeUpTo(int clubs, int diamonds, int hearts, int spades) {
    TableState table;
    const int heights[4] = {clubs, diamonds, hearts, spades};
    for (int s = 0; s < 4; ++s)
        for (int rank = 0; rank < heights[s]; ++rank)
            table.foundations[s].push_back(makeCardCode(s, rank));
    return table;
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

// A table written as solver boards are: "Foundations: C-0 D-0 H-A S-0" (each suit's top card, 0 for
// none), "Freecells: 2D 7C QD -" and one line ": TS 3C ..." a column, its deepest card first. Suits
// take the foundations in the order written.
inline TableState tableFromBoard(std::string_view board) {
    TableState table;
    int column = 0;
    auto words = [](std::string_view line) {
        std::vector<std::string_view> out;
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && line[i] == ' ')
                ++i;
            const std::size_t start = i;
            while (i < line.size() && line[i] != ' ')
                ++i;
            if (i > start) out.push_back(line.substr(start, i - start));
        }
        return out;
    };
    while (!board.empty()) {
        const std::size_t end = board.find('\n');
        std::string_view line = board.substr(0, end);
        board = end == std::string_view::npos ? std::string_view() : board.substr(end + 1);
        if (line.starts_with("Foundations:")) {
            int f = 0;
            for (std::string_view word : words(line.substr(12))) {
                if (word.size() != 3 || word[1] != '-') throw std::invalid_argument("foundation");
                if (word[2] == '0') continue;
                static constexpr std::string_view ranks = "A23456789TJQK";
                const auto top = ranks.find(word[2]);
                if (top == std::string_view::npos || f == 4) throw std::invalid_argument("foundation");
                for (std::size_t r = 0; r <= top; ++r)
                    table.foundations[f].push_back(card(std::string{ranks[r], word[0]}));
                ++f;
            }
        } else if (line.starts_with("Freecells:")) {
            int i = 0;
            for (std::string_view word : words(line.substr(10))) {
                if (i == 4) throw std::invalid_argument("free cells");
                table.freeCells[i++] = word == "-" ? kNoCard : card(word);
            }
        } else if (line.starts_with(":")) {
            if (column == 8) throw std::invalid_argument("columns");
            for (std::string_view word : words(line.substr(1)))
                table.columns[column].push_back(card(word));
            ++column;
        }
    }
    return table;
}
