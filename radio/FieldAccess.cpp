// A field by what it holds. A model declared as columns reaches it through
// its column; one still built of virtual operations through those.

#include "radio/Dstar.h"
#include "radio/Radio.h"
#include "radio/TextForms.h"

namespace chanmill {

namespace {

// Null means the model has no such column; the codec is compared by address, so a column counts as
// undeclared only when it points at that one shared object.
bool declared(const CsvColumn* c) { return c != nullptr && c->codec != &kVirtualOperationsCodec; }

// The virtual getters are not const, yet const methods such as value and names must call them. Use
// the result for reading only: writing through it would change a radio the caller was promised
// stays unchanged, and is undefined if the object itself is const.
Radio& mutableRadio(const Radio& radio) { return const_cast<Radio&>(radio); }

// Reads a field of a model without a declared column for it. The cast gives null for a radio that
// is not a Dstar, and the cases from skip to bankChannel use the pointer untested, so those fields
// may be asked only of a Dstar.
uint32_t byVirtual(const Radio& radio, Field field, uint32_t ch) {
    Radio& r = mutableRadio(radio);
    auto* d = dynamic_cast<Dstar*>(&r);
    switch (field) {
        case Field::channel:
            // As a value, 0 means the channel is in use and 1 that it is not; isChannelUsed relies
            // on the same sense when it compares a declared column's value with 0.
            return r.isChannelUsed(ch) ? 0 : 1;
        case Field::frequency:
            return r.getFrequency(ch);
        case Field::txFrequency:
            return r.getTxFrequency(ch);
        case Field::duplex:
            return r.getDuplex(ch);
        case Field::offset:
            return r.getOffset(ch);
        case Field::step:
            return r.getStep(ch);
        case Field::txStep:
            return r.getTxStep(ch);
        case Field::mode:
            return r.getMode(ch);
        case Field::filter:
            return r.getFilter(ch);
        case Field::toneMode:
            return r.getToneMode(ch);
        case Field::repeaterTone:
            return r.getRepeaterTone(ch);
        case Field::tsqlTone:
            return r.getTsqlTone(ch);
        case Field::dtcsCode:
            return r.getDtcsCode(ch);
        case Field::dtcsPolarity:
            return r.getDtcsPolarity(ch);
        case Field::skip:
            return d->getSkip(ch);
        case Field::dvSquelch:
            return d->getDvSquelch(ch);
        case Field::dvCsqlCode:
            return d->getDvCsqlCode(ch);
        case Field::bankGroup:
            return d->getBankGroup(ch);
        case Field::bankChannel:
            return d->getBankChannel(ch);
        default:
            break;
    }
    // A field without a case above goes to the model's own hook. The base version of that hook
    // asserts, so a model that offers further numeric fields this way has to override it.
    return r.virtualValue(field, ch);
}

// The writing counterpart of byVirtual, with the same condition on the Dstar fields. The channel
// field has no case here, so a write to it goes to setVirtualValue. The setter's result is passed
// on, false meaning that the value was refused.
bool setByVirtual(Radio& r, Field field, uint32_t ch, uint32_t value) {
    auto* d = dynamic_cast<Dstar*>(&r);
    switch (field) {
        case Field::frequency:
            return r.setFrequency(ch, value);
        case Field::txFrequency:
            return r.setTxFrequency(ch, value);
        case Field::duplex:
            return r.setDuplex(ch, value);
        case Field::offset:
            return r.setOffset(ch, value);
        case Field::step:
            return r.setStep(ch, value);
        case Field::txStep:
            return r.setTxStep(ch, value);
        case Field::mode:
            return r.setMode(ch, value);
        case Field::filter:
            return r.setFilter(ch, value);
        case Field::toneMode:
            return r.setToneMode(ch, value);
        case Field::repeaterTone:
            return r.setRepeaterTone(ch, value);
        case Field::tsqlTone:
            return r.setTsqlTone(ch, value);
        case Field::dtcsCode:
            return r.setDtcsCode(ch, value);
        case Field::dtcsPolarity:
            return r.setDtcsPolarity(ch, value);
        case Field::skip:
            return d->setSkip(ch, value);
        case Field::dvSquelch:
            return d->setDvSquelch(ch, value);
        case Field::dvCsqlCode:
            return d->setDvCsqlCode(ch, value);
        case Field::bankGroup:
            return d->setBankGroup(ch, value);
        case Field::bankChannel:
            return d->setBankChannel(ch, value);
        default:
            break;
    }
    return r.setVirtualValue(field, ch, value);
}

// The column of a field of a model declared as columns; no caller asks for
// a field the model lacks.
const CsvColumn& declaredColumn(const Radio& radio, Field field) {
    const CsvColumn* c = radio.column(field);
    // This fails when a model built of virtual operations has not overridden the getter or setter
    // that called here. Falling back on Radio::value instead would not help: byVirtual would call
    // the same getter again, without end.
    CHANMILL_ASSERT(declared(c));
    return *c;
}

}  // namespace

// This and the accessors below are defaults for models declared as columns; a model built of
// virtual operations overrides those it uses. Radio::value goes straight to a declared column, so
// overriding a getter does not change what value returns for that field.
uint32_t Radio::getFrequency(uint32_t ch) {
    return declaredColumn(*this, Field::frequency).value(*this, ch);
}
bool Radio::setFrequency(uint32_t ch, uint32_t value) {
    return declaredColumn(*this, Field::frequency).setValue(*this, ch, value);
}
uint32_t Radio::getTxFrequency(uint32_t ch) {
    return declaredColumn(*this, Field::txFrequency).value(*this, ch);
}
bool Radio::setTxFrequency(uint32_t ch, uint32_t value) {
    return declaredColumn(*this, Field::txFrequency).setValue(*this, ch, value);
}
uint32_t Radio::getDuplex(uint32_t ch) {
    return declaredColumn(*this, Field::duplex).value(*this, ch);
}
bool Radio::setDuplex(uint32_t ch, uint32_t value) {
    return declaredColumn(*this, Field::duplex).setValue(*this, ch, value);
}
uint32_t Radio::getOffset(uint32_t ch) {
    return declaredColumn(*this, Field::offset).value(*this, ch);
}
bool Radio::setOffset(uint32_t ch, uint32_t value) {
    return declaredColumn(*this, Field::offset).setValue(*this, ch, value);
}
uint32_t Radio::getStep(uint32_t ch) { return declaredColumn(*this, Field::step).value(*this, ch); }
bool Radio::setStep(uint32_t ch, uint32_t value) {
    return declaredColumn(*this, Field::step).setValue(*this, ch, value);
}
uint32_t Radio::getTxStep(uint32_t ch) {
    return declaredColumn(*this, Field::txStep).value(*this, ch);
}
bool Radio::setTxStep(uint32_t ch, uint32_t value) {
    return declaredColumn(*this, Field::txStep).setValue(*this, ch, value);
}
uint32_t Radio::getMode(uint32_t ch) { return declaredColumn(*this, Field::mode).value(*this, ch); }
bool Radio::setMode(uint32_t ch, uint32_t value) {
    return declaredColumn(*this, Field::mode).setValue(*this, ch, value);
}
uint32_t Radio::getFilter(uint32_t ch) {
    return declaredColumn(*this, Field::filter).value(*this, ch);
}
bool Radio::setFilter(uint32_t ch, uint32_t value) {
    return declaredColumn(*this, Field::filter).setValue(*this, ch, value);
}
uint32_t Radio::getToneMode(uint32_t ch) {
    return declaredColumn(*this, Field::toneMode).value(*this, ch);
}
bool Radio::setToneMode(uint32_t ch, uint32_t value) {
    return declaredColumn(*this, Field::toneMode).setValue(*this, ch, value);
}
uint32_t Radio::getRepeaterTone(uint32_t ch) {
    return declaredColumn(*this, Field::repeaterTone).value(*this, ch);
}
bool Radio::setRepeaterTone(uint32_t ch, uint32_t value) {
    return declaredColumn(*this, Field::repeaterTone).setValue(*this, ch, value);
}
uint32_t Radio::getTsqlTone(uint32_t ch) {
    return declaredColumn(*this, Field::tsqlTone).value(*this, ch);
}
bool Radio::setTsqlTone(uint32_t ch, uint32_t value) {
    return declaredColumn(*this, Field::tsqlTone).setValue(*this, ch, value);
}
uint32_t Radio::getDtcsCode(uint32_t ch) {
    return declaredColumn(*this, Field::dtcsCode).value(*this, ch);
}
bool Radio::setDtcsCode(uint32_t ch, uint32_t value) {
    return declaredColumn(*this, Field::dtcsCode).setValue(*this, ch, value);
}
uint32_t Radio::getDtcsPolarity(uint32_t ch) {
    return declaredColumn(*this, Field::dtcsPolarity).value(*this, ch);
}
bool Radio::setDtcsPolarity(uint32_t ch, uint32_t value) {
    return declaredColumn(*this, Field::dtcsPolarity).setValue(*this, ch, value);
}
// The lists come from the same column as the values, so a model declared as columns states both in
// one place. This one is always the list of the step column, even where the model also has a
// txStep column.
Values Radio::stepTable() { return declaredColumn(*this, Field::step).values; }
Names Radio::modeNames() { return declaredColumn(*this, Field::mode).names; }
Names Radio::toneModeNames() { return declaredColumn(*this, Field::toneMode).names; }
// The result is a view and not a copy, so it is good only as long as the bytes it points at.
std::span<const unsigned char> Radio::getName(uint32_t ch) {
    return declaredColumn(*this, Field::name).bytes(*this, ch);
}
// Goes through the column's text parser, so a name set here meets the same checks as a CSV cell. A
// model without a name column gets false here, where getName would assert.
bool Radio::setName(uint32_t ch, const char* text) { return parse(Field::name, ch, text); }
bool Radio::isChannelUsed(uint32_t ch) {
    return declaredColumn(*this, Field::channel).value(*this, ch) == 0;
}

// Reached when a field has neither a declared column nor a case in byVirtual, and the model does
// not override this. Returning 0 instead would pass for real data, such as a channel in use.
uint32_t Radio::virtualValue(Field, uint32_t) { CHANMILL_ASSERT(false); }
bool Radio::setVirtualValue(Field, uint32_t, uint32_t) { CHANMILL_ASSERT(false); }

uint32_t Radio::value(Field field, uint32_t ch) const {
    const CsvColumn* c = column(field);
    // The choice is made for each field, not for each model, so one radio may have some columns
    // declared and others still served by virtual operations.
    return declared(c) ? c->value(*this, ch) : byVirtual(*this, field, ch);
}

bool Radio::setValue(Field field, uint32_t ch, uint32_t value) {
    const CsvColumn* c = column(field);
    return declared(c) ? c->setValue(*this, ch, value) : setByVirtual(*this, field, ch, value);
}

CallSign Radio::callSign(Field field, uint32_t ch) const {
    const CsvColumn* c = column(field);
    if (declared(c)) return c->callSign(*this, ch);
    // Unlike the pointer cast in byVirtual, a reference cast throws std::bad_cast when the radio
    // is not a Dstar.
    auto& d = dynamic_cast<Dstar&>(mutableRadio(*this));
    if (field == Field::yourCall) return d.getYourCall(ch);
    // Any field other than yourCall and rpt1Call ends up as RPT2, so callers must pass one of the
    // three call sign fields.
    return field == Field::rpt1Call ? d.getRpt1Call(ch) : d.getRpt2Call(ch);
}

bool Radio::setCallSign(Field field, uint32_t ch, const char* text) {
    const CsvColumn* c = column(field);
    if (declared(c)) return c->setCallSign(*this, ch, text);
    auto& d = dynamic_cast<Dstar&>(*this);
    if (field == Field::yourCall) return d.setYourCall(ch, text);
    // The setter receives the text as given; the routableCallSign step belongs to the parse
    // methods of Dstar and is not taken on this path.
    return field == Field::rpt1Call ? d.setRpt1Call(ch, text) : d.setRpt2Call(ch, text);
}

Names Radio::names(Field field) const {
    const CsvColumn* c = column(field);
    if (declared(c)) return c->names;
    Radio& r = mutableRadio(*this);
    switch (field) {
        case Field::duplex:
            return r.duplexNames();
        case Field::mode:
            return r.modeNames();
        case Field::toneMode:
            return r.toneModeNames();
        case Field::dtcsPolarity:
            return r.dtcsPolarityNames();
        case Field::dvSquelch:
            // Only a Dstar has this list; for another radio the cast throws.
            return dynamic_cast<Dstar&>(r).dvSquelchNames();
        default:
            break;
    }
    // An empty list says that no names are offered for the field here; it is not an error.
    return {};
}

Values Radio::values(Field field) const {
    const CsvColumn* c = column(field);
    if (declared(c)) return c->values;
    Radio& r = mutableRadio(*this);
    // Models without declared columns have one step table for receive and transmit, and one tone
    // table for the repeater and TSQL tones.
    if (field == Field::step || field == Field::txStep) return r.stepTable();
    if (field == Field::repeaterTone || field == Field::tsqlTone) return r.toneTable();
    return {};
}

Codes Radio::codes(Field field) const {
    const CsvColumn* c = column(field);
    if (declared(c)) return c->codes;
    // For a field other than the DTCS code the list is empty, as in names and values.
    return field == Field::dtcsCode ? mutableRadio(*this).dtcsCodeTable() : Codes{};
}

CharacterRange Radio::nameCharactersOf() const {
    const CsvColumn* c = column(Field::name);
    // Without a declared name column the virtual nameCharacters decides which characters are
    // allowed.
    return declared(c) ? c->characters : nameCharacters();
}

bool Radio::format(Field field, uint32_t ch, TextOut out) const {
    const CsvColumn* c = column(field);
    // No test with declared is needed: the column formats the cell itself in both kinds of model.
    // A missing column gives false with nothing written to out.
    return c != nullptr && c->format(*this, ch, out);
}

bool Radio::parse(Field field, uint32_t ch, const char* text) {
    const CsvColumn* c = column(field);
    // False can mean a missing column as well as refused text; a caller that must tell them apart
    // has to look up the column first.
    return c != nullptr && c->parse(*this, ch, text);
}

}  // namespace chanmill
