#pragma once
// Whether two of the boxes a problem shows have one value, each lesson's test reading and
// comparing the values its own way (same(a, b) says whether a and b are one value). A student
// who sees two boxes of one value knows both are wrong at a glance, whatever the key.

#include <cstddef>
#include <vector>

template <class Value, class Same> bool TwoOfOneValue(const std::vector<Value> &values, Same same)
{
    for (size_t i = 0; i < values.size(); ++i)
        for (size_t j = i + 1; j < values.size(); ++j)
            if (same(values[i], values[j]))
                return true;
    return false;
}
