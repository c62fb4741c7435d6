#pragma once

#include <array>
#include <cstddef>

// The simulator's fixed knowledge: what a square centimetre of each cell technology
// yields per illuminance category, how much of it the harvesting chip's converter passes
// on, and how many hours per month each illumination profile spends in each category.

// Position of a category in every 4-value vector and in every profile row.
enum class IlluminationCategory : int
{
    Low = 0,
    Normal = 1,
    Good = 2,
    Sunny = 3
};

constexpr std::size_t kCategoryCount = 4;
constexpr std::size_t kMonthCount = 12;

using CategoryValues = std::array<double, kCategoryCount>;
// Power at the maximum power point, µW/cm², per category.
using CellTechnology = CategoryValues;
// Hours per month in each category; row 0 is January.
using IlluminationProfile = std::array<CategoryValues, kMonthCount>;

// A read-only window onto one constant table; empty when a lookup finds nothing.
template <typename T> class TableView
{
public:
    constexpr TableView() = default;
    template <std::size_t N>
    constexpr explicit TableView(const std::array<T, N> &table) : first(table.data()), count(N)
    {}

    constexpr std::size_t size() const { return count; }
    constexpr bool empty() const { return count == 0; }
    constexpr const T &operator[](std::size_t i) const { return first[i]; }
    constexpr const T *begin() const { return first; }
    constexpr const T *end() const { return first + count; }

private:
    const T *first = nullptr;
    std::size_t count = 0;
};

namespace ReferenceData {

// Technology and profile ids are the ids the form's button groups give their buttons.
constexpr int kGalliumArsenideId = -2;
constexpr int kAmorphousSiliconId = -3;
constexpr int kMonocrystallineSiliconId = -4;

constexpr int kOutdoorId = -2;
constexpr int kIndoorId = -3;
constexpr int kIndoorOfficeId = -4;
constexpr int kIndoorHomeId = -5;

//                                              Low    Normal  Good    Sunny
constexpr CellTechnology kGalliumArsenideYield{{12.76, 83.62, 794.72, 12069.5}};
constexpr CellTechnology kAmorphousSiliconYield{{2.11, 21.57, 226.59, 1523.46}};
constexpr CellTechnology kMonocrystallineSiliconYield{{3.25, 39.91, 472.97, 6340.74}};

constexpr CategoryValues kConverterEfficiency{{0.68, 0.88, 0.88, 0.7}};

constexpr IlluminationProfile kOutdoorProfile{{
    {{24.8, 49.6, 124, 49.6}},
    {{25.2, 50.4, 126, 50.4}},
    {{37.2, 74.4, 186, 74.4}},
    {{42, 84, 210, 84}},
    {{46.5, 93, 232.5, 93}},
    {{48, 96, 240, 96}},
    {{46.5, 93, 232.5, 93}},
    {{43.4, 86.8, 217, 86.8}},
    {{37.5, 75, 187.5, 75}},
    {{34.1, 68.2, 170.5, 68.2}},
    {{27, 54, 135, 54}},
    {{24.8, 49.6, 124, 49.6}},
}};

constexpr IlluminationProfile kIndoorProfile{{
    {{49.6, 310, 49.6, 24.8}},
    {{50.4, 266, 50.4, 25.2}},
    {{74.4, 248, 74.4, 37.2}},
    {{84, 210, 84, 42}},
    {{93, 232.5, 93, 46.5}},
    {{96, 240, 96, 48}},
    {{93, 232.5, 93, 46.5}},
    {{86.8, 217, 86.8, 43.4}},
    {{75, 232.5, 75, 37.5}},
    {{68.2, 263.5, 68.2, 34.1}},
    {{54, 285, 54, 27}},
    {{49.6, 310, 49.6, 24.8}},
}};

constexpr IlluminationProfile kIndoorOfficeProfile{{
    {{28.8, 288, 0, 0}},
    {{27.2, 272, 0, 0}},
    {{37.2, 372, 2, 0}},
    {{42, 420, 5, 0}},
    {{46.5, 465, 10, 0}},
    {{48, 480, 15, 0}},
    {{46.5, 465, 15, 0}},
    {{43.4, 434, 10, 0}},
    {{37.5, 375, 5, 0}},
    {{34.1, 341, 1, 0}},
    {{29, 290, 0, 0}},
    {{28.8, 288, 0, 0}},
}};

constexpr IlluminationProfile kIndoorHomeProfile{{
    {{43.4, 434, 0, 0}},
    {{39.2, 392, 0, 0}},
    {{43.4, 434, 2, 0}},
    {{42, 420, 5, 0}},
    {{46.5, 465, 10, 0}},
    {{48, 480, 15, 0}},
    {{46.5, 465, 15, 0}},
    {{43.4, 434, 10, 0}},
    {{42, 420, 5, 0}},
    {{43.4, 434, 1, 0}},
    {{42, 420, 0, 0}},
    {{43.4, 434, 0, 0}},
}};

// The lookups accept any id; an id that names no table gives an empty view.
TableView<double> technologyYields(int technologyId);
TableView<CategoryValues> profileHours(int profileId);
TableView<double> converterEfficiency();

} // namespace ReferenceData
