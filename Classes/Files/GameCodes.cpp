// Game number tables, the next-code choice and the won-games file.
#include "GameCodes.h"

#include "BufferNimbo.h"
#include "FileUtility.h"

#include <algorithm>

namespace {

// Must hold exactly kEasyCount codes: the compiler rejects extra values, but a shorter list would
// be filled up with zeros. A drawn zero counts as no code in genGameCode. The order matters too,
// since the daily easy code is chosen by position, so reordering changes the code of a given date.
constexpr std::array<int, GameCodes::kEasyCount> kEasyTable = {
    25904, 5152,  11987, 13464, 9998,  62090, 1529,  38168, 41426, 41993, 48995, 3250,  48800, 54477, 58573,
    61556, 5300,  17871, 59641, 41293, 43306, 53488, 18427, 31316, 52255, 14624, 18150, 49676, 50203, 1081,
    15140, 30584, 49487, 50534, 58441, 2514,  12411, 17772, 37509, 1150,  3225,  5213,  7807,  21657, 28856,
    5877,  11863, 62487, 7018,  21900, 31185, 33624, 19951, 30418, 30849, 45580, 6893,  13532, 18026, 43073,
    48689, 52573, 57355, 63675, 2508,  27853, 32016, 38770, 43196, 57435, 14826, 30755, 63249, 892,   4929,
    5907,  8961,  14014, 61047, 23328, 40441, 8471,  10772, 40041, 6749,  15196, 27121, 33710, 41747, 47917,
    56070, 60306, 5814,  30329, 164,   7058,  49923, 3178,  5055,  22663, 38066, 42094, 52331, 61206, 13214,
    25001, 33949, 59974, 8355,  57035, 20533, 24919, 47774, 26719, 40616, 47824, 48675, 12676, 7167,  46561,
    63880, 37913, 1012,  12392, 51232, 62799, 24176, 34898,
};

// Keep it ascending and at exactly kHardCount entries; missing values would become zeros at the
// end and break the order promised by hardCodes.
constexpr std::array<int, GameCodes::kHardCount> kHardTable = {
    169,   178,   285,   454,   575,   598,   617,   657,   775,   829,   988,   1025,  1136,  1443,  1495,
    1661,  1734,  1941,  2081,  2240,  2241,  2563,  2670,  2802,  3015,  3130,  3289,  3685,  3772,  4368,
    4609,  4625,  4946,  5157,  5254,  5463,  5707,  5979,  6017,  6139,  6255,  6365,  6498,  6775,  6834,
    6918,  7000,  7057,  7107,  7303,  7305,  7477,  7700,  8182,  8454,  8591,  8613,  8820,  8927,  9209,
    9278,  9784,  9790,  9877,  10288, 10370, 10692, 11281, 11304, 11819, 11944, 12006, 12021, 12166, 12319,
    12330, 12381, 12753, 12773, 12795, 13007, 13015, 13304, 13388, 13584, 13751, 13867, 13926, 14027, 14070,
    14267, 14623, 14904, 15339, 15382, 15512, 15562, 15695, 15704, 15710, 16129, 16202, 16407, 17426, 17467,
    17680, 17683, 17736, 17863, 17985, 18118, 18192, 18356, 18600, 18623, 18872, 18947, 19013, 19146, 19590,
    19767, 19837, 19880, 20055, 20112, 20418, 20489, 20547, 20581, 20589, 20725, 20737, 20757, 20810, 20830,
    21278, 21454, 21491, 21560, 21939, 22177, 22521, 22661, 22907, 23156, 23874, 24104, 24591, 24735, 25014,
    25129, 25246, 25315, 25375, 25424, 25450, 25558, 25599, 25602, 25957, 25995, 26061, 26194, 26294, 26576,
    26629, 26693, 27040, 27201, 27390, 27938, 28118, 28952, 29230, 29345, 29435, 29462, 29474, 29580, 29596,
    29628, 29676, 30057, 30414, 30506, 30663, 30887, 30897, 30952, 31044, 31049, 31302, 31465, 31601, 31631,
    31675, 31729, 31945, 32123, 32379, 32469, 32483, 32549, 32687, 32692, 32776, 32793, 33230, 33393, 33396,
    33452, 33502, 33556, 33628, 33659, 33850, 33869, 33967, 34097, 34172, 34194, 34231, 34436, 34547, 34741,
    34758, 34841, 34891, 34959, 35010, 35254, 35432, 35539, 35549, 35703, 35852, 36421, 36427, 36437, 36443,
    36740, 36966, 36971, 36994, 37094, 37097, 37257, 37378, 37520, 37763, 37805, 37985, 38123, 38143, 38300,
    38465, 38668, 38894, 39236, 39246, 39273, 39421, 39625, 39763, 39910, 40054, 40580, 40738, 40917, 41184,
    41443, 41589, 41681, 41894, 41925, 42063, 42168, 42184, 42640, 43066, 43096, 43197, 43358, 43386, 43778,
    43825, 43907, 44061, 44192, 44223, 44613, 44732, 44776, 44797, 44840, 44871, 45042, 45333, 45521, 45628,
    45774, 45891, 45948, 45955, 46000, 46726, 46763, 46764, 46822, 47064, 47261, 47447, 47474, 47786, 48315,
    48482, 48877, 48953, 48991, 49086, 49461, 49492, 49645, 49946, 49959, 49961, 50408, 50673, 50886, 50916,
    51705, 51871, 52174, 52529, 52538, 52714, 52883, 52967, 53003, 53265, 53275, 53351, 53642, 53701, 53711,
    53771, 53967, 54092, 54292, 54420, 54675, 54892, 55329, 55469, 55634, 55680, 55846, 56235, 56339, 56362,
    56372, 56412, 56514, 56643, 56974, 57148, 57233, 57276, 57306, 57425, 57464, 57499, 57793, 57931, 58253,
    58322, 58324, 58387, 58444, 58531, 58594, 58644, 58747, 58934, 59005, 59144, 59367, 59561, 59701, 59773,
    60049, 60119, 60429, 60515, 60522, 60597, 60822, 60932, 61029, 61254, 61393, 61792, 62119, 62209, 62254,
    62265, 62308, 62504, 62752, 62934, 63024, 63289, 63354, 63435, 63463, 63499, 63697, 63833, 63893,
};

// None of these is in the easy or hard table, so exclusion only affects random numbers and the
// daily codes passed in.
constexpr std::array<int, 8> kExcluded = {11982, 146692, 186216, 455889, 495505, 512118, 517776, 781948};

bool contains(const std::vector<int>& list, int code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

// Index drawn from the source, kept inside the table even if a source misbehaves.
int drawIndex(const GameCodes::RandomSource& random, int count) {
    int r = random(0, count - 1);
    // The remainder in C++ keeps the sign of the dividend, so count is added and the remainder
    // taken again. With count 128, a drawn -3 becomes 125 and 130 becomes 2.
    if (r < 0 || r >= count) r = static_cast<int>(((static_cast<long long>(r) % count) + count) % count);
    return r;
}

} // namespace

// Hands out a reference to the static table, so nothing is copied and the reference stays valid
// for the whole run.
const std::array<int, GameCodes::kEasyCount>& GameCodes::easyCodes() {
    return kEasyTable;
}

const std::array<int, GameCodes::kHardCount>& GameCodes::hardCodes() {
    return kHardTable;
}

const std::array<int, 8>& GameCodes::excludedCodes() {
    return kExcluded;
}

bool GameCodes::isExcluded(int code) {
    return std::find(kExcluded.begin(), kExcluded.end(), code) != kExcluded.end();
}

// Draws a candidate per pass and loops while it is excluded or already won. The daily choice is
// not random: each pass finds the same code, so one that is already in playedCodes is still
// returned on the fourth pass.
int GameCodes::genGameCode(int type, const std::vector<int>& playedCodes, const std::vector<int>& dailyCodes,
                           const std::vector<int>& dailyDone, int curGameCode, const RandomSource& random) {
    // An empty std::function tests as false and would throw when called, so the default argument
    // is replaced by the C library generator here.
    RandomSource draw = random ? random : RandomSource(&FileUtility::randomInt);
    // Zero stands for no choice made, which works because game numbers start at 1.
    int candidate = 0;
    int draws = 0;
    for (;;) {
        ++draws;
        switch (type) {
        case kRandom:
            // Unlike the table draws, this number is used as the source returns it, without
            // drawIndex bringing it into range.
            candidate = draw(1, kMaxCode);
            break;
        case kEasy:
            candidate = kEasyTable[static_cast<size_t>(drawIndex(draw, kEasyCount))];
            break;
        case kHard:
            candidate = kHardTable[static_cast<size_t>(drawIndex(draw, kHardCount))];
            break;
        case kDaily:
            // An excluded daily code would be drawn again forever; the next open one is taken instead.
            for (int code : dailyCodes) {
                // Both tests are needed to move on to the next daily code. With codes {a, b} and a
                // done, b is taken; with both done, candidate stays 0.
                if (!contains(dailyDone, code) && !isExcluded(code)) {
                    candidate = code;
                    // Leaves only the search over dailyCodes; the break after the loop leaves the
                    // switch.
                    break;
                }
            }
            break;
        default:
            break;
        }
        // Checked before the won list, so an excluded code cannot slip through on the last
        // permitted draw. Resetting draws gives the next candidates the full number of tries
        // again.
        if (isExcluded(candidate)) {
            draws = 0;
            continue;
        }
        // Draws one to three are rejected when already won and the fourth is accepted regardless.
        // Without this limit the loop would never end once every code of a table had been won.
        if (contains(playedCodes, candidate) && draws <= 3) continue;
        break;
    }
    // Falls back to the current game when candidate is still 0, as with an unknown type or a day
    // whose codes are all done.
    return candidate > 0 ? candidate : curGameCode;
}

// Removes every copy of the code before appending it, so the list stays free of duplicates of it
// and ends with the latest win: {5, 9, 5} with 5 becomes {9, 5}. The result of the save is not
// passed on, so the list in memory is changed even when writing fails.
void GameCodes::addToGameCodePlayed(std::vector<int>& playedCodes, int code) {
    playedCodes.erase(std::remove(playedCodes.begin(), playedCodes.end(), code), playedCodes.end());
    playedCodes.push_back(code);
    savePlayedCodes(playedCodes);
}

std::vector<int> GameCodes::readPlayedCodes(BufferNimbo& buffer) {
    if (buffer.Empty()) return {};
    return buffer.ReadIntVector();
}

void GameCodes::writePlayedCodes(BufferNimbo& buffer, const std::vector<int>& playedCodes) {
    buffer.WriteIntVector(playedCodes);
}

// Decodes the content, encodes the result afresh and compares the two, so the reader and writer
// themselves define what is sound. A change to the format must be made in both, or good files
// would be taken for damaged ones.
bool GameCodes::isSoundPlayedCodes(BufferNimbo& content) {
    BufferNimbo again;
    writePlayedCodes(again, readPlayedCodes(content));
    return again.HasSameContent(content);
}

std::vector<int> GameCodes::loadPlayedCodes() {
    BufferNimbo buffer;
    // The result needs no check: a buffer left empty gives an empty list in readPlayedCodes.
    buffer.ReadFile(kPlayedFile, true);
    return readPlayedCodes(buffer);
}

bool GameCodes::savePlayedCodes(const std::vector<int>& playedCodes) {
    BufferNimbo buffer;
    writePlayedCodes(buffer, playedCodes);
    // Has to come before SaveFile, which replaces the file that is to be kept. If this step fails,
    // nothing is written and the old file stays in place.
    if (!BufferNimbo::KeepDamaged(kPlayedFile, true, &isSoundPlayedCodes)) return false;
    return buffer.SaveFile(kPlayedFile, true);
}
