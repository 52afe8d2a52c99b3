#include "case_names.h"
#include "preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct xml_case {
    const char* name;
    std::string text;
    std::string xml;
};

class PreviewText : public ::testing::TestWithParam<xml_case> {};

TEST_P(PreviewText, IsEscapedAndShownInCodePage437)
{
    EXPECT_EQ(xml_text(GetParam().text.c_str()), GetParam().xml);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewText, ::testing::Values(
    xml_case{"plain", "Open file", "Open file"},
    xml_case{"markup", "<b> & \"x\" 'y'", "&lt;b&gt; &amp; &quot;x&quot; 'y'"},
    xml_case{"entity_looking_text", "&amp;", "&amp;amp;"},
    xml_case{"accented", "\x82t\x82 caf\x82", "\xc3\xa9t\xc3\xa9 caf\xc3\xa9"},
    xml_case{"first_high_byte", "\x80", "\xc3\x87"},
    xml_case{"box_drawing", "\xc9\xcd\xbb", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"},
    xml_case{"last_byte_is_no_break_space", "\xff", "\xc2\xa0"},
    xml_case{"delete_is_house", "\x7f", "\xe2\x8c\x82"},
    xml_case{"control_bytes_are_glyphs", "\x01\t\x1b", "\xe2\x98\xba\xe2\x97\x8b\xe2\x86\x90"}),
    case_name());

}  // namespace
