/*
 * Resets a channel to a blank used or unused state, writing its bytes through Record and its flags
 * through the radio's fields.
 */
#include "models/UnitCodedRecord.h"

#include "radio/Radio.h"

namespace chanmill::unitrecord {

void markChannel(Radio& radio, const Records& channels, uint32_t nameWidth, const Flags& flags,
                 uint32_t ch, bool used) {
    const uint8_t fill = used ? 0x00 : 0xFF;
    Record r(radio, channels.at(ch));
    Record bank(radio, flags.banks.at(ch));
    r.fill(0, recordSize(nameWidth), fill);
    if (flags.bankMarked) bank.fill(0, flags.banks.size, fill);
    // Has to follow the fill, which overwrites this byte too.
    r.set(kMarked, kMarkedValue);
    r.setText(tailOf(nameWidth).name, "");
    radio.setValue(Field::skip, ch, 0);
    if (used) {
        // After a zero fill the entry would read as bank group 0, so the no-bank code goes in
        // last.
        bank.set(kBankGroup, flags.noBank);
        bank.set(kBankChannel, 0);
    }
    radio.setValue(Field::channel, ch, used ? 0 : 1);
}

}  // namespace chanmill::unitrecord
