// The undo journal restores a line's writes exactly, however many there are
// and wherever they fall: inside one block, across blocks, into the partial
// block at the end of the image.

#include <functional>
#include <vector>

#include "tests/TestRadio.h"
#include "tests/TestSupport.h"

namespace chanmill::test {

TEST(Journal, RollbackRestoresEveryWriteAndCloseKeepsThem) {
    struct Case {
        const char* what;
        std::function<void(TestRadio&)> writes;
    };
    const Case cases[] = {
        {"a few bit fields of one byte",
         [](TestRadio& r) {
             for (uint32_t i = 0; i < 8; ++i)
                 r.at(1).set(BitField{5, static_cast<uint8_t>(i), 1}, i % 2);
         }},
        {"many writes to the same blocks",
         [](TestRadio& r) {
             for (uint32_t i = 0; i < 500; ++i)
                 r.at(i % 50).setByte(i % 20, static_cast<uint8_t>(i));
         }},
        {"the whole image, its partial last block too, in one write",
         [](TestRadio& r) { r.at(0).fill(0, 50 * TestRadio::kRecordSize, 0x5A); }},
        {"small writes around a large one, the same bytes again and again",
         [](TestRadio& r) {
             r.at(3).setByte(2, 1);
             r.at(3).fill(0, 40 * TestRadio::kRecordSize, 2);
             r.at(3).setByte(2, 3);
             r.at(0).setText(FixedText{10, 6}, "LATER");
             r.at(3).fill(0, 4, 4);
         }},
    };
    for (const Case& c : cases) {
        TestRadio radio(50);
        for (uint32_t ch = 0; ch < 50; ch += 3)
            radio.at(ch).fill(0, TestRadio::kRecordSize, static_cast<uint8_t>(ch));
        const std::vector<unsigned char> before(radio.image().begin(), radio.image().end());

        radio.openJournal();
        c.writes(radio);
        const std::vector<unsigned char> changed(radio.image().begin(), radio.image().end());
        ASSERT_NE(changed, before) << c.what;
        radio.rollbackJournal();
        EXPECT_EQ(std::vector<unsigned char>(radio.image().begin(), radio.image().end()), before)
            << c.what;

        // The journal starts empty on every line: a closed line keeps its
        // writes, and a later rollback undoes only the later line.
        radio.openJournal();
        c.writes(radio);
        radio.closeJournal();
        radio.openJournal();
        radio.at(7).setByte(1, 0xEE);
        radio.rollbackJournal();
        EXPECT_EQ(std::vector<unsigned char>(radio.image().begin(), radio.image().end()), changed)
            << c.what;
    }
}

}  // namespace chanmill::test
