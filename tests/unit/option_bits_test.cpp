// Option-mask bits tell a configure procedure what changed. Within one item
// type's table, two different options never share a bit: a shared bit
// makes a change of one look like a change of the other (a -tags change
// that rebuilt a prect's outline as if -rx had changed).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "vexaInt.h"

namespace {

TEST(OptionBits, DistinctWithinEachItemTable)
{
    int tables = 0;
    for (PathItemType *t = Vexa_GetItemTypes(); t != nullptr; t = t->nextPtr) {
        if (t->optionSpecs == nullptr) {
            continue;
        }
        tables++;
        std::map<int, std::string> owner;
        for (const Tk_OptionSpec *s = t->optionSpecs; s->type != TK_OPTION_END; s++) {
            if (s->type == TK_OPTION_SYNONYM) {
                continue;
            }
            for (int bit = 1; bit != 0 && bit <= s->typeMask; bit <<= 1) {
                if ((s->typeMask & bit) == 0) {
                    continue;
                }
                auto found = owner.find(bit);
                if (found != owner.end()) {
                    ADD_FAILURE() << t->name << ": " << s->optionName << " and "
                        << found->second << " share 0x" << std::hex << bit;
                }
                owner[bit] = s->optionName;
            }
        }
    }
    EXPECT_GE(tables, 10);
}

} // namespace
