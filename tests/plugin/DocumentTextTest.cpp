/*
 * Tests parseDocumentText and documentInt, using juce::parseXML as the reference reader. Trees
 * must be equivalent to the framework's up to kMaxDocumentDepth levels, while one level more,
 * nesting 100000 deep, texts the framework reader mishandles and blank text give nullptr. Every
 * prefix of a sample document must either give nullptr or match the framework. The nestings use
 * openings that hide closing tags from a naive count, so depth must be judged as the framework
 * judges it. documentInt must read like atoi but saturate at the int limits.
 */
#include "plugin/DocumentText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

namespace
{

// Counts element levels, skipping text children: a lone element is 1 and <a><b/></a> is 2.
int depthOf(const juce::XmlElement& element)
{
    int deepest = 0;
    for (const auto* child : element.getChildIterator())
        if (!child->isTextElement()) deepest = std::max(deepest, depthOf(*child));
    return deepest + 1;
}

juce::String repeated(const char* piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

// Ways of opening an element that hide a closing tag from a naive count.
struct Nesting
{
    const char* name;
    const char* open;
    const char* close;
};
const Nesting kNestings[] = {
    {"plain", "<a>", "</a>"},
    {"entity name swallowing a closing tag", "<a>&x</a>;", "</a>"},
    {"self-closing mark inside quotes", "<a v=\"/>\" w='</a>'>", "</a>"},
    {"entity name swallowing a quote", "<a v=\"&x\"/>;\">", "</a>"},
    {"closing tag inside a comment", "<a><!-- </a> -->", "</a>"},
    {"closing tag inside character data", "<a><![CDATA[</a>]]>", "</a>"},
    {"closing tag inside a processing instruction", "<a>\n<?p </a> ?>", "</a>"},
    {"closing tag of another name", "<a >", "</b>"},
    {"leaf at the innermost level", "<a>", "</a>"},
};

juce::String nestedText(const Nesting& nesting, int levels)
{
    const bool leaf = juce::String(nesting.name).startsWith("leaf");
    // A leaf nesting puts <b/> inside levels - 1 parents so the total depth is still levels; for 3
    // that is <a><a><b/></a></a>.
    const int parents = leaf ? levels - 1 : levels;
    return "<?xml version=\"1.0\"?>\n" + repeated(nesting.open, parents) + (leaf ? "<b/>" : "") +
           repeated(nesting.close, parents);
}

TEST(DocumentText, ReadsUpToTheDepthBoundAsTheFrameworkDoesAndRefusesOneLevelMore)
{
    for (const auto& nesting : kNestings)
    {
        SCOPED_TRACE(nesting.name);
        // The bound itself must parse and one level more must not.
        for (const int levels : {kMaxDocumentDepth, kMaxDocumentDepth + 1})
        {
            const juce::String text = nestedText(nesting, levels);
            // The framework's own reader is the oracle of how deep the text really nests.
            const auto framework = juce::parseXML(text);
            ASSERT_NE(framework, nullptr);
            ASSERT_EQ(depthOf(*framework), levels);

            const auto ours = parseDocumentText(text);
            if (levels <= kMaxDocumentDepth)
            {
                ASSERT_NE(ours, nullptr);
                // Passing false makes attribute order count too, not just the attribute set.
                EXPECT_TRUE(ours->isEquivalentTo(framework.get(), false));
            }
            else
            {
                EXPECT_EQ(ours, nullptr);
            }
        }
    }
}

TEST(DocumentText, RefusesNestingDeepEnoughToOverflowTheStack)
{
    for (const auto& nesting : kNestings)
    {
        SCOPED_TRACE(nesting.name);
        // Only openings, 100000 of them, with no closings; the text must be refused as nullptr
        // rather than exhausting the stack.
        EXPECT_EQ(parseDocumentText(repeated(nesting.open, 100000)), nullptr);
    }
}

// Texts that the framework's reader cannot read safely; they are never handed to it here.
TEST(DocumentText, RefusesWhatTheFrameworkReaderMishandles)
{
    const char* const texts[] = {
        // Entities of a document type declaration expand recursively.
        "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>",
        // An unknown entity whose name starts with '<' is read as elements.
        "<a>&<b><b><b>;</a>",
        // A character reference cut by the end of the text makes the reader step past it.
        "<a>&#x",
        "<a v=\"&#x",
        // A processing instruction followed by text inside an element: the reader never ends.
        "<a><?p?>x</a>",
        "<a> <?p?> x</a>",
    };
    for (const char* text : texts) EXPECT_EQ(parseDocumentText(text), nullptr) << text;

    // A multi-byte sequence broken by the end of the text: stepping over it skips the end.
    for (const char* broken : {"<a>\xf0", "<a v=\"\xe2\x82", "<a>\xff</a>"})
        EXPECT_EQ(parseDocumentText(juce::String::fromUTF8(broken)), nullptr) << broken;
    // The same attribute with its sequence complete is accepted, so only the broken sequences are
    // refused.
    EXPECT_NE(parseDocumentText(juce::String::fromUTF8("<a v=\"\xe2\x82\xac\"/>")), nullptr);
}

TEST(DocumentText, ReadsEveryCutOfADocumentAsTheFrameworkDoesOrNotAtAll)
{
    const juce::String document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- saved -->\r\n"
        "<VantorixState format=\"2\" version=\"1.3.1\">\r\n"
        "  <Parameters><PARAM id=\"inlevel\" value=\"0.25\"/><?pi x?>\r\n"
        "    <PARAM id='mute' value=\"1\"/></Parameters>\r\n"
        "  <NonParams><CabFile channel=\"0\" file=\"0\" name=\"/ir/&amp;&#65;&#x42;&lt;\" "
        "error=\"0\"/>\r\n  <![CDATA[ x ]]> text &gt; &unknown; </NonParams>\r\n"
        "</VantorixState>\r\n";

    int parsed = 0;
    // Every prefix, from the empty text to the whole document, cuts through the declaration,
    // comment, references, CDATA and processing instruction in turn.
    for (int length = 0; length <= document.length(); ++length)
    {
        const juce::String cut = document.substring(0, length);
        const auto ours = parseDocumentText(cut);
        if (ours == nullptr) continue;
        ++parsed;
        const auto framework = juce::parseXML(cut);
        ASSERT_NE(framework, nullptr) << length;
        EXPECT_TRUE(ours->isEquivalentTo(framework.get(), false)) << length;
    }
    const auto whole = parseDocumentText(document);
    ASSERT_NE(whole, nullptr);
    // Named, decimal and hex character references come back resolved in the attribute.
    EXPECT_EQ(whole->getChildByName("NonParams")->getChildElement(0)->getStringAttribute("name"),
              "/ir/&AB<");
    // The whole document counts once, so more than one parse means some strict prefix was read
    // too.
    EXPECT_GT(parsed, 1);
}

TEST(DocumentText, RefusesEmptyText)
{
    EXPECT_EQ(parseDocumentText({}), nullptr);
    EXPECT_EQ(parseDocumentText("  \r\n "), nullptr);
}

TEST(DocumentInt, ReadsLikeAtoiButSaturates)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"12", 12},
                 {"  -7x", -7},
                 {"+3", 3},
                 {"\t\n\v\f\r 5", 5},
                 {"2.5", 2},
                 {"10", 10},
                 {"abc", 0},
                 {"", 0},
                 {"- 5", 0},
                 {"2147483647", INT_MAX},
                 {"2147483648", INT_MAX},
                 {"99999999999", INT_MAX},
                 {"-2147483648", INT_MIN},
                 {"-2147483649", INT_MIN},
                 {"-99999999999999999999", INT_MIN},
                 {"0000000000000000000042", 42}};
    // Leading whitespace is skipped and reading stops at the first non-digit, so a space after the
    // sign gives 0; past the int range the result sticks at INT_MAX or INT_MIN, and leading zeros
    // don't count toward overflow.
    for (const auto& c : cases) EXPECT_EQ(documentInt(c.text), c.value) << c.text;
}

} // namespace
