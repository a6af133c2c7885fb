// Reads the bundle's VST3 factory directly, as a host scanning plug-ins does.
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/vsttypes.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <string>

namespace
{

using Steinberg::IPluginFactory;
using Steinberg::IPluginFactory2;
using Steinberg::PClassInfo;
using Steinberg::PClassInfo2;
using Steinberg::PFactoryInfo;

using Words = std::array<uint32_t, 4>;

// The class ID as the SDK's four 32-bit words (FUID::to4Int for this platform's byte order).
Words wordsOf(const Steinberg::TUID cid)
{
    // Casting through uint8_t first keeps a negative char of the ID from sign-extending into the
    // upper bits.
    const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(cid[i])); };
    // Packs four ID bytes with the first as the most significant, so bytes 0x12 0x34 0x56 0x78
    // give 0x12345678.
    const auto bigEndian = [&](int i)
    { return (byte(i) << 24) | (byte(i + 1) << 16) | (byte(i + 2) << 8) | byte(i + 3); };
#if COM_COMPATIBLE
    // In the COM-compatible layout the first word is stored little-endian and the second as two
    // little-endian halves: bytes 01 EF CD AB give w0 = 0xABCDEF01, and bytes 4 to 7 are swapped
    // in pairs before packing.
    const uint32_t w0 = (byte(3) << 24) | (byte(2) << 16) | (byte(1) << 8) | byte(0);
    const uint32_t w1 = (byte(5) << 24) | (byte(4) << 16) | (byte(7) << 8) | byte(6);
    return {w0, w1, bigEndian(8), bigEndian(12)};
#else
    return {bigEndian(0), bigEndian(4), bigEndian(8), bigEndian(12)};
#endif
}

// The parameter type accepts only a four-character literal plus its terminator, and the first
// character lands in the top byte.
constexpr uint32_t fourCc(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

// SetUp follows a VST3 host's load order: open the library, call ModuleEntry with its handle, then
// ask GetPluginFactory for the factory. TearDown undoes these steps in reverse. It also runs after
// a failed ASSERT in SetUp, which is why each step is guarded by its own member.
class PluginFactory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every symbol at load time, so an unresolved one fails here with
        // dlerror's text.
        handle = dlopen(VANTORIX_VST3_BINARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        auto* entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry(handle));
        // Set only after a successful entry, so ModuleExit is never called for a module that was
        // not entered.
        entered = true;
        auto* getFactory =
            reinterpret_cast<IPluginFactory* (*)()>(dlsym(handle, "GetPluginFactory"));
        ASSERT_NE(getFactory, nullptr);
        factory = getFactory();
        ASSERT_NE(factory, nullptr);
    }

    void TearDown() override
    {
        if (factory != nullptr) factory->release();
        if (entered) reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit"))();
        if (handle != nullptr) dlclose(handle);
    }

    void* handle = nullptr;
    bool entered = false;
    IPluginFactory* factory = nullptr;
};

TEST_F(PluginFactory, NamesTheVendorWithUnicodeTexts)
{
    PFactoryInfo info;
    ASSERT_EQ(factory->getFactoryInfo(&info), Steinberg::kResultOk);
    EXPECT_STREQ(info.vendor, "Dravlen");
    EXPECT_EQ(info.flags, 16);
    EXPECT_NE(std::string(info.url), "");
    EXPECT_NE(std::string(info.email), "");
}

TEST_F(PluginFactory, OffersTheComponentAndTheControllerWithTheirClassIds)
{
    ASSERT_EQ(factory->countClasses(), 2);

    struct Expected
    {
        const char* category;
        Words cid;
    } const expected[] = {
        {"Audio Module Class", {0xABCDEF01u, 0x9182FAEBu, fourCc("Dvlr"), fourCc("rar9")}},
        {"Component Controller Class", {0xABCDEF01u, 0x1234ABCDu, fourCc("Dvlr"), fourCc("rar9")}},
    };

    IPluginFactory2* factory2 = nullptr;
    // queryInterface hands back a counted reference, which is given back with release after the
    // loop.
    ASSERT_EQ(factory->queryInterface(Steinberg::IPluginFactory2_iid,
                                      reinterpret_cast<void**>(&factory2)),
              Steinberg::kResultOk);

    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(expected[i].category);
        PClassInfo info;
        ASSERT_EQ(factory->getClassInfo(i, &info), Steinberg::kResultOk);
        EXPECT_STREQ(info.category, expected[i].category);
        EXPECT_STREQ(info.name, "Vantorix");
        EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
        // Together, the two checks pin kManyInstances to 0x7FFFFFFF.
        EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
        EXPECT_EQ(wordsOf(info.cid), expected[i].cid);

        PClassInfo2 info2;
        ASSERT_EQ(factory2->getClassInfo2(i, &info2), Steinberg::kResultOk);
        EXPECT_STREQ(info2.subCategories, "Fx|Dravlen");
        EXPECT_STREQ(info2.vendor, "Dravlen");
        EXPECT_STREQ(info2.version, "1.3.1");
        EXPECT_STREQ(info2.sdkVersion, kVstVersionString); // the SDK the bundle is built with
        EXPECT_EQ(info2.classFlags, 0u);
    }
    factory2->release();
}

} // namespace
