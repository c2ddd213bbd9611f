// The flat word map against std::map after random sequences of puts and
// removes, for grouped id keys and for pointer-like keys: growth, shrinking
// and the backward shift of removal must keep every entry findable.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "vxWordMap.h"

namespace {

struct KeyCase {
    const char *name;
    int groupBits;
    // Key number k of the case's key space.
    uintptr_t (*key)(uint64_t k);
};

uintptr_t DenseIds(uint64_t k) { return (uintptr_t) k + 1; }
uintptr_t SpacedIds(uint64_t k) { return (uintptr_t) (k * 1024 + 1); }
uintptr_t Pointers(uint64_t k) { return (uintptr_t) (0x7f0000000000ull + k * 48); }

class WordMapTest : public ::testing::TestWithParam<KeyCase> {};

void ExpectSame(VexaWordMap &map, const std::map<uintptr_t, uintptr_t> &ref,
        const KeyCase &c, uint64_t keySpace)
{
    ASSERT_EQ(ref.size(), map.count);
    for (uint64_t k = 0; k < keySpace; k++) {
        uintptr_t key = c.key(k);
        auto it = ref.find(key);
        ASSERT_EQ(it == ref.end() ? 0 : it->second, VexaWordMapGet(&map, key))
                << c.name << " key " << key;
    }
}

TEST_P(WordMapTest, MatchesStdMap)
{
    const KeyCase &c = GetParam();
    std::mt19937_64 rng(17);
    VexaWordMap map;
    VexaWordMapInit(&map, c.groupBits);
    std::map<uintptr_t, uintptr_t> ref;
    const uint64_t keySpace = 5000;
    for (int round = 0; round < 6; round++) {
        // Fill most of the key space in order (as ids are made), then
        // remove at random, then in order, down to a few entries.
        for (uint64_t k = 0; k < keySpace; k++) {
            if (rng() % 8 != 0) {
                uintptr_t v = (uintptr_t) (rng() | 1);
                VexaWordMapPut(&map, c.key(k), v);
                ref[c.key(k)] = v;
            }
        }
        ExpectSame(map, ref, c, keySpace);
        for (int i = 0; i < 3000; i++) {
            uintptr_t key = c.key(rng() % keySpace);
            EXPECT_EQ(ref.erase(key) == 1, VexaWordMapRemove(&map, key));
        }
        ExpectSame(map, ref, c, keySpace);
        uint64_t keep = (round % 2 == 0) ? 0 : 7;
        while (ref.size() > keep) {
            uintptr_t key = ref.begin()->first;
            ref.erase(ref.begin());
            ASSERT_TRUE(VexaWordMapRemove(&map, key));
        }
        ExpectSame(map, ref, c, keySpace);
        // Values change in place.
        for (auto &kv : ref) {
            uintptr_t *v = VexaWordMapFind(&map, kv.first);
            ASSERT_NE(nullptr, v);
            *v = kv.second = kv.second + 2;
        }
        ExpectSame(map, ref, c, keySpace);
    }
    EXPECT_FALSE(VexaWordMapRemove(&map, c.key(keySpace + 1)));
    EXPECT_EQ(nullptr, VexaWordMapFind(&map, c.key(keySpace + 1)));
    VexaWordMapClear(&map);
    EXPECT_EQ(0u, map.count);
    EXPECT_EQ(0u, VexaWordMapGet(&map, c.key(1)));
}

INSTANTIATE_TEST_SUITE_P(Keys, WordMapTest,
        ::testing::Values(KeyCase{"dense ids", 3, DenseIds},
                KeyCase{"ids 1024 apart", 3, SpacedIds},
                KeyCase{"pointers", 0, Pointers}),
        [](const ::testing::TestParamInfo<KeyCase> &info) {
            std::string s = info.param.name;
            for (char &ch : s) {
                if (!isalnum((unsigned char) ch)) ch = '_';
            }
            return s;
        });

} // namespace
