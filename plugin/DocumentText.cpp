#include "DocumentText.h"

#include <climits>
#include <cstring>

namespace
{
using CharPointer = juce::String::CharPointerType;
using juce::CharPointer_ASCII;
using juce::juce_wchar;

// The characters the framework's XML reader accepts in tag and attribute names.
bool isNameChar(juce_wchar c)
{
    static constexpr juce::uint32 ascii[] = {0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0};
    if (c < 160) return (ascii[c >> 5] & (1u << (c & 31))) != 0;
    return juce::CharacterFunctions::isLetterOrDigit(c) || c == '_' || c == '-' || c == ':' ||
           c == '.';
}

CharPointer endOfName(CharPointer p)
{
    while (isNameChar(*p)) ++p;
    return p;
}

// Walks the text exactly as the framework's XML reader does, token by token, but builds nothing
// and recurses nowhere: it only counts how deep the open elements go. Wherever the reader would
// fail, the walk gives up as well, since the text does not parse either way.
class NestingWalk
{
public:
    explicit NestingWalk(CharPointer text) : p(text) {}

    bool staysWithin(int maxDepth);

private:
    enum class Opened
    {
        nothing, // the reader returns no element and no error
        leaf,    // an element without children, or one the reader ended early without error
        parent,  // its children follow
        failed
    };

    CharPointer p;
    bool outOfData = false;

    juce_wchar readNextChar();
    void skipWhiteSpace();
    bool skipPast(const char* terminator);
    bool readEntity(bool inText);
    bool readQuotedString();
    Opened openElement();
    bool readText();
};

juce_wchar NestingWalk::readNextChar()
{
    const juce_wchar c = p.getAndAdvance();
    if (c == 0)
    {
        outOfData = true;
        --p;
    }
    return c;
}

// Skips the terminator's text and everything before it; false (out of data) when it is missing.
bool NestingWalk::skipPast(const char* terminator)
{
    const int at = p.indexOf(CharPointer_ASCII(terminator));
    if (at < 0) return false;
    p += at + static_cast<int>(std::strlen(terminator));
    return true;
}

// White space, comments and processing instructions.
void NestingWalk::skipWhiteSpace()
{
    for (;;)
    {
        p.incrementToEndOfWhitespace();
        if (p.isEmpty())
        {
            outOfData = true;
            return;
        }
        if (*p != '<') return;
        if (p[1] == '!' && p[2] == '-' && p[3] == '-')
        {
            p += 4;
            if (!skipPast("-->")) break;
            continue;
        }
        if (p[1] == '?')
        {
            p += 2;
            if (!skipPast("?>")) break;
            continue;
        }
        return;
    }
    outOfData = true;
}

// An entity reference, p on its ampersand. False where the reader would run past the end of the
// text, or, in text between elements, read the entity's name as further elements.
bool NestingWalk::readEntity(bool inText)
{
    ++p;
    for (const auto& [name, length] :
         {std::pair{"amp;", 4}, {"quot;", 5}, {"apos;", 5}, {"lt;", 3}, {"gt;", 3}})
        if (p.compareIgnoreCaseUpTo(CharPointer_ASCII(name), length) == 0)
        {
            p += length;
            return true;
        }

    if (*p == '#')
    {
        ++p;
        if (*p == 'x' || *p == 'X')
        {
            ++p;
            for (int digits = 0; p[0] != ';'; ++p)
                if (juce::CharacterFunctions::getHexDigitValue(p[0]) < 0 || ++digits > 8)
                {
                    // The reader steps over the character that stopped it, even the text's end.
                    if (p[0] == 0) return false;
                    break;
                }
            ++p;
        }
        else if (p[0] >= '0' && p[0] <= '9')
        {
            for (int digits = 0;; ++p)
            {
                if (p[0] == 0) return true;
                if (p[0] == ';' || ++digits > 12) break;
            }
            ++p;
        }
        return true;
    }

    // Any other name stands for itself, unknown without a document type declaration.
    const int semicolon = p.indexOf(static_cast<juce_wchar>(';'));
    if (semicolon < 0)
    {
        outOfData = true;
        return true;
    }
    const bool readAsElements = *p == '<' && semicolon > 1;
    p += semicolon + 1;
    return !(inText && readAsElements);
}

bool NestingWalk::readQuotedString()
{
    const juce_wchar quote = readNextChar();
    while (!outOfData)
    {
        const juce_wchar c = readNextChar();
        if (c == quote) break;
        --p;
        if (c == '&')
        {
            if (!readEntity(false)) return false;
            continue;
        }
        for (;; ++p)
        {
            if (*p == quote)
            {
                ++p;
                return true;
            }
            if (*p == '&') break;
            if (*p == 0) return false; // unmatched quotes
        }
    }
    return true;
}

// An element's start tag with its attributes.
NestingWalk::Opened NestingWalk::openElement()
{
    skipWhiteSpace();
    if (outOfData || *p != '<') return Opened::nothing;
    ++p;
    CharPointer end = endOfName(p);
    if (end == p)
    {
        skipWhiteSpace();
        end = endOfName(p);
        if (end == p) return Opened::failed;
    }
    p = end;

    for (;;)
    {
        skipWhiteSpace();
        const juce_wchar c = *p;
        if (c == '/' && p[1] == '>')
        {
            p += 2;
            return Opened::leaf;
        }
        if (c == '>')
        {
            ++p;
            return Opened::parent;
        }
        if (!isNameChar(c)) return outOfData ? Opened::leaf : Opened::failed;

        p = endOfName(p);
        skipWhiteSpace();
        if (readNextChar() != '=') return Opened::failed;
        skipWhiteSpace();
        // An unquoted value ends the element there, without an error.
        if (*p != '"' && *p != '\'') return Opened::leaf;
        if (!readQuotedString()) return Opened::failed;
    }
}

// Text between elements, up to the next tag; false where the reader fails or would not move on.
bool NestingWalk::readText()
{
    const CharPointer start = p;
    for (;;)
    {
        const juce_wchar c = *p;
        if (c == '<')
        {
            if (p[1] == '!' && p[2] == '-' && p[3] == '-')
            {
                p += 4;
                if (!skipPast("-->")) return false;
                continue;
            }
            break;
        }
        if (c == 0) return false;
        if (c == '&')
        {
            if (!readEntity(true) || outOfData) return false;
            continue;
        }
        while (*p != '<' && *p != '&' && *p != 0) ++p;
    }
    // A processing instruction before the text: the reader skips it, finds text, steps back to
    // the instruction, stops there, and starts over for ever.
    return p != start;
}

bool NestingWalk::staysWithin(int maxDepth)
{
    if (p.isEmpty()) return false;

    skipWhiteSpace();
    if (juce::CharacterFunctions::compareUpTo(p, CharPointer_ASCII("<?xml"), 5) == 0)
    {
        const CharPointer headerEnd = juce::CharacterFunctions::find(p, CharPointer_ASCII("?>"));
        if (headerEnd.isEmpty()) return false;
        p = headerEnd + 2;
        skipWhiteSpace();
    }
    if (juce::CharacterFunctions::compareUpTo(p, CharPointer_ASCII("<!DOCTYPE"), 9) == 0)
        return false;

    const Opened root = openElement();
    if (root != Opened::parent) return root == Opened::leaf;

    int depth = 1;
    for (;;)
    {
        const CharPointer beforeSpace = p;
        skipWhiteSpace();
        if (outOfData) return false; // unmatched tags

        if (*p != '<')
        {
            p = beforeSpace;
            if (!readText()) return false;
            continue;
        }

        if (p[1] == '/')
        {
            // Any closing tag closes the innermost element, whatever its name.
            const int close = p.indexOf(static_cast<juce_wchar>('>'));
            if (close >= 0) p += close + 1;
            if (--depth == 0) return true;
            continue;
        }

        if (p[1] == '!' &&
            juce::CharacterFunctions::compareUpTo(p + 2, CharPointer_ASCII("[CDATA["), 7) == 0)
        {
            p += 9;
            if (!skipPast("]]>")) return false;
            continue;
        }

        switch (openElement())
        {
        case Opened::failed:
            return false;
        case Opened::nothing:
            if (--depth == 0) return true;
            break;
        case Opened::leaf:
            if (depth + 1 > maxDepth) return false;
            break;
        case Opened::parent:
            if (++depth > maxDepth) return false;
            break;
        }
    }
}
} // namespace

std::unique_ptr<juce::XmlElement> parseDocumentText(const juce::String& text)
{
    // Stepping over a broken multi-byte sequence at the end skips the terminator, in the
    // framework's reader as in the walk, so such text is refused first.
    const char* bytes = text.toRawUTF8();
    const size_t length = std::strlen(bytes);
    if (length > static_cast<size_t>(INT_MAX) ||
        !juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(length)))
        return nullptr;

    if (!NestingWalk(text.getCharPointer()).staysWithin(kMaxDocumentDepth)) return nullptr;
    return juce::parseXML(text);
}

int documentInt(const juce::String& text)
{
    CharPointer p = text.getCharPointer();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;

    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;

    // Accumulated as a negative number, whose range reaches INT_MIN.
    int value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const int digit = static_cast<int>(*p - '0');
        if (value < (INT_MIN + digit) / 10) return negative ? INT_MIN : INT_MAX;
        value = value * 10 - digit;
    }
    if (negative) return value;
    return value == INT_MIN ? INT_MAX : -value;
}
