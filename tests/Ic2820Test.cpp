#include "tests/TestSupport.h"

namespace chanmill::test {

TEST(Ic2820RealImage, ExportImportExportKeepsTheCsv) {
    REQUIRE_SHARED(real, "real");
    const RoundTrip trip = roundTrip(real / "IC-2820H.ICF", ImageForm::hexClone);
    ASSERT_TRUE(trip.loaded);
    EXPECT_EQ(trip.first, trip.second);
    EXPECT_EQ(trip.headerBefore, trip.headerAfter);
}

}  // namespace chanmill::test
