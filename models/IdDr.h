#pragma once

#include "models/UnitCodedRecord.h"

namespace chanmill {

// Where one branch of the family keeps its flags, banks and comment; the
// 49-byte channel records always start at byte 0.
struct IdDrLayout {
    uint32_t channels;
    std::size_t emptyFlags;  // bitmap, bit set = unused
    std::size_t skipFlags;   // bitmap
    std::size_t pskipFlags;  // bitmap
    std::size_t banks;       // 2 bytes per channel
    FixedText comment;
    std::size_t imageSize;
    std::span<const FrequencyRange> receives;
};

// Icom ID-31, ID-51, ID-51+, ID-51++ and ID-5100: 49-byte channel records with
// frequencies as counts of a frequency unit and packed call signs; the
// branch's layout places the flag bitmaps, bank table and comment.
class IdDr : public UnitCodedRadio {
  public:
    const char* getModelName(CommentBuffer& comment) override;
    const char* setComment(Comment comment) override;
    uint32_t channelCount() const override { return layout_.channels; }
    std::span<const FrequencyRange> receiveRanges(uint32_t) const override {
        return layout_.receives;
    }
    bool isChannelUsed(uint32_t ch) override { return !isChannelEmpty(ch); }
    void setChannelUsed(uint32_t ch, bool used) override;

    Names modeNames() override;
    std::span<const unsigned char> getName(uint32_t ch) override;
    bool setName(uint32_t ch, const char* text) override;
    Names toneModeNames() override;
    const generic::Mapping* genericMapping() const override;

    bool isChannelEmpty(uint32_t ch) override;
    void setChannelEmpty(uint32_t ch, bool empty) override;
    bool getSkipFlag(uint32_t ch) override;
    void setSkipFlag(uint32_t ch, bool value) override;
    bool getPskipFlag(uint32_t ch) override;
    void setPskipFlag(uint32_t ch, bool value) override;
    uint32_t getDvCsqlCode(uint32_t ch) override;
    bool setDvCsqlCode(uint32_t ch, uint32_t code) override;
    CallSign getYourCall(uint32_t ch) override;
    bool setYourCall(uint32_t ch, const char* text) override;
    CallSign getRpt1Call(uint32_t ch) override;
    bool setRpt1Call(uint32_t ch, const char* text) override;
    CallSign getRpt2Call(uint32_t ch) override;
    bool setRpt2Call(uint32_t ch, const char* text) override;
    uint32_t getBankGroup(uint32_t ch) override;
    bool setBankGroup(uint32_t ch, uint32_t index) override;
    uint32_t getBankChannel(uint32_t ch) override;
    bool setBankChannel(uint32_t ch, uint32_t number) override;

  protected:
    IdDr(std::string_view header, ImageBytes image, const IdDrLayout& layout,
         const char* modelName);

  private:
    Record bank(uint32_t ch);

    const IdDrLayout& layout_;
    const char* modelName_;
};

// Icom ID-31: 500 channels.
class Id31 final : public IdDr {
  public:
    Id31(std::string_view header, ImageBytes image);
};

// The memory that the ID-51, ID-51+ and ID-51++ share: 500 channels.
class Id51x : public IdDr {
  protected:
    Id51x(std::string_view header, ImageBytes image, const char* modelName);
};

class Id51 final : public Id51x {
  public:
    Id51(std::string_view header, ImageBytes image);
};

class Id51p final : public Id51x {
  public:
    Id51p(std::string_view header, ImageBytes image);
};

// The ID-51++ adds the split tone modes (codes 8 to 11).
class Id51p2 final : public Id51x {
  public:
    Id51p2(std::string_view header, ImageBytes image);
    Names toneModeNames() override;
    const generic::Mapping* genericMapping() const override;
};

// Icom ID-5100: 1000 channels and the split tone modes; the ID-4100 is one
// with its own name and a longer memory behind the same map.
class Id5100 final : public IdDr {
  public:
    Id5100(std::string_view header, ImageBytes image);
    Id5100(std::string_view header, ImageBytes image, const IdDrLayout& layout,
           const char* modelName);
    Names toneModeNames() override;
    const generic::Mapping* genericMapping() const override;
};

}  // namespace chanmill
