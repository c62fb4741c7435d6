#include "reference_data.h"

namespace ReferenceData {

TableView<double> technologyYields(int technologyId)
{
    switch (technologyId) {
    case kGalliumArsenideId:
        return TableView<double>(kGalliumArsenideYield);
    case kAmorphousSiliconId:
        return TableView<double>(kAmorphousSiliconYield);
    case kMonocrystallineSiliconId:
        return TableView<double>(kMonocrystallineSiliconYield);
    default:
        return {};
    }
}

TableView<CategoryValues> profileHours(int profileId)
{
    switch (profileId) {
    case kOutdoorId:
        return TableView<CategoryValues>(kOutdoorProfile);
    case kIndoorId:
        return TableView<CategoryValues>(kIndoorProfile);
    case kIndoorOfficeId:
        return TableView<CategoryValues>(kIndoorOfficeProfile);
    case kIndoorHomeId:
        return TableView<CategoryValues>(kIndoorHomeProfile);
    default:
        return {};
    }
}

TableView<double> converterEfficiency()
{
    return TableView<double>(kConverterEfficiency);
}

} // namespace ReferenceData
