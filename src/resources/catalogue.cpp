/*
 * Copies a constant table of units and lesson titles into the global catalogue arrays. The table
 * counts from 0 and the arrays from 1, so SetPackageData shifts the unit index and numbers the
 * entries itself. The arrays have no catalogue data until it has run, so it must come before any
 * use of them. They hold at most 20 units of 20 entries, the closing test included.
 */
#include "resources/catalogue.h"

#include <initializer_list>

pf::FixedArray<QString, 1, 20> gChapterName;
pf::FixedArray<int16_t, 1, 20> gNumLessons;
pf::FixedArray2<QString, 1, 20, 1, 20> gLessonFullTitle;
pf::FixedArray2<QString, 1, 20, 1, 20> gLessonShortTitle;
pf::FixedArray2<int16_t, 1, 20, 1, 20> gNotInChapterTest;
// Being 0 until SetPackageData runs, it makes a loop over the units do nothing before then.
int16_t gNumChapters = 0;

namespace
{

struct CatalogueEntry {
    const char *fullTitle;
    const char *shortTitle;
};

// The number of entries becomes the unit's lesson count, so an entry added here needs no other
// change.
struct CatalogueUnit {
    const char *name;
    std::initializer_list<CatalogueEntry> entries; // the closing "Unit Test" included
};

// The order is the numbering: the first unit becomes unit 1, and its first entry lesson 1. Moving
// an entry therefore changes its number and can put the flags at the end of SetPackageData on the
// wrong lesson.
const CatalogueUnit kUnits[] = {
    {"Prerequisites for Calculus",
     {{"Review of Powers and Exponents", "Powers and Exponents"},
      {"Evaluating Functions", "Evaluating Functions"},
      {"The Coordinate System", "The Coordinate System"},
      {"The Slope of a Line", "The Slope of a Line"},
      {"Unit Test", "Unit Test"}}},
    {"Introducing Differential Calculus",
     {{"The Derivative", "The Derivative"},
      {"Derivative of Monomials", "Deriv. of Monomials"},
      {"Derivative of Sum of Monomials", "Deriv. of Sum of Monomials"},
      {"Product Rule", "Product Rule"},
      {"Quotient Rule", "Quotient Rule"},
      {"Unit Test", "Unit Test"}}},
    {"More Differential Calculus",
     {{"The Chain Rule", "The Chain Rule"},
      {"Higher Order Differentiation", "Higher Order Differentiation"},
      {"Implicit Differentiation", "Implicit Differentiation"},
      {"Min/Max of Quadratic Functions", "Min/Max of Quadratic Functions"},
      {"Min/Max Word Problems", "Min/Max Word Problems"},
      {"Unit Test", "Unit Test"}}},
    {"Introducing Integral Calculus",
     {{"The Integral", "The Integral"},
      {"Integration of Monomials I", "Integ. of Monomials I"},
      {"Integration of Monomials II", "Integ. of Monomials II"},
      {"Integration of Sum of Monomials", "Integ. of Sum of Monomials"},
      {"Integration of du/u", "Integ. of du/u"},
      {"Unit Test", "Unit Test"}}},
    {"More Integral Calculus",
     {{"Area Under a Curve", "Area Under a Curve"},
      {"Integration by Parts", "Integration by Parts"},
      {"Unit Test", "Unit Test"}}},
    {"Trig., Exponential, Log Functions",
     {{"Derivative of Trig Functions:Proofs", "Deriv. Trig Functions:Proofs"},
      {"Derivative of Trig Functions:Problems", "Deriv. Trig Functions:Probs"},
      {"Integration of Trig Functions", "Integration of Trig Functions"},
      {"Differentiation/Integration of e^u", "Differentiation/Integration of e^u"},
      {"Derivative of a^nx", "Derivative of a^nx"},
      {"Unit Test", "Unit Test"}}},
    {"Advanced Topics",
     {{"Solids of Revolution", "Solids of Revolution"},
      {"L'Hospital's Rule", "L'Hospital's Rule"},
      {"Convergence/Divergence of Sequences", "Convergence/Divergence"},
      {"Unit Test", "Unit Test"}}},
};

} // namespace

void SetPackageData()
{
    // Written by hand to match the seven units of kUnits. A unit added there is not copied until
    // this number grows too, and a larger number would read past the end of the table.
    gNumChapters = 7;
    for (int u = 1; u <= gNumChapters; ++u) {
        const CatalogueUnit &unit = kUnits[u - 1];
        gChapterName(u) = QString::fromLatin1(unit.name);
        // Counts the closing test as well: unit 1 has four lessons and gets 5, so its test is
        // entry 5.
        gNumLessons(u) = static_cast<int16_t>(unit.entries.size());
        int entry = 0;
        for (const CatalogueEntry &e : unit.entries) {
            ++entry;
            gLessonFullTitle(u, entry) = QString::fromLatin1(e.fullTitle);
            gLessonShortTitle(u, entry) = QString::fromLatin1(e.shortTitle);
        }
    }
    // The concept-only lessons have no problems to put in a unit test.
    gNotInChapterTest(2, 1) = 1;
    // Unit 4, entry 1 is "The Integral".
    gNotInChapterTest(4, 1) = 1;
    gNotInChapterTest(6, 1) = 1;
}
