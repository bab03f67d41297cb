/*
 * Turns a check result into Czech text: counts by rule, rule names, measures, places and objects.
 * Larger texts are built from smaller ones: objects are described by their places, and places are
 * formatted through the millimetre text, so rounding and the decimal mark are the same throughout.
 */
#include "checking/TDrcSummary.h"

#include <cstdio>

namespace {

double Value(Real48 r) {
  return double(static_cast<long double>(r));
}

// The forms of each rule's noun in the counts: one, few, many.
struct TForms {
  const char *One, *Few, *Many;
};
// Indexed by the rule's number, so the rows must stay in the order of TDrcRule, as must the names
// in RuleName.
constexpr TForms RuleForms[DrcRuleCount] = {
    {"zkrat", "zkraty", "zkratů"},
    {"vzdálenost", "vzdálenosti", "vzdáleností"},
    {"úzký spoj", "úzké spoje", "úzkých spojů"},
    {"úzké mezikruží", "úzká mezikruží", "úzkých mezikruží"},
    {"malý otvor", "malé otvory", "malých otvorů"},
    {"úzká mezera otvorů", "úzké mezery otvorů", "úzkých mezer otvorů"},
    {"přiblížení k okraji", "přiblížení k okraji", "přiblížení k okraji"},
    {"otvor bez mezikruží", "otvory bez mezikruží", "otvorů bez mezikruží"},
    {"mezera užší než fréza", "mezery užší než fréza", "mezer užších než fréza"},
};

} // namespace

std::string TDrcSummary::Plural(size_t n, const char* one, const char* few, const char* many) {
  // 1 takes the first form, 2 to 4 the second, and 0 or 5 and above the third; 22 takes the third
  // too.
  const char* noun = n == 1 ? one : n >= 2 && n <= 4 ? few : many;
  return std::to_string(n) + " " + noun;
}

std::string TDrcSummary::Counts() const {
  std::string text = FResult.Violations.empty() ? "Bez chyb" : "";
  for (int r = 0; r < DrcRuleCount; ++r)
    if (const size_t n = FResult.Counts[size_t(r)]) {
      if (!text.empty())
        text += ", ";
      text += Plural(n, RuleForms[r].One, RuleForms[r].Few, RuleForms[r].Many);
    }
  // The text is not empty by now, holding either the no-errors phrase or a count, so the comma can
  // be added without a test.
  if (const size_t jumpers = FResult.Jumpers.size())
    text += ", " + Plural(jumpers, "propojka", "propojky", "propojek");
  return text;
}

const char* TDrcSummary::RuleName(TDrcRule rule) {
  static const char* const names[DrcRuleCount] = {
      "Zkrat",         "Izolační mezera", "Šířka spoje",         "Mezikruží",        "Vrták",
      "Mezera otvorů", "Okraj desky",     "Otvor bez mezikruží", "Mezera pro frézu",
  };
  return names[size_t(rule)];
}

std::string TDrcSummary::Millimetres(double mm) const {
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", mm);
  std::string s = text;
  // A tiny negative such as -0.0004 rounds to a zero with a minus sign, which is dropped.
  if (s == "-0.000")
    s = "0.000";
  if (const size_t dot = s.find('.'); dot != std::string::npos)
    s.replace(dot, 1, FPoint);
  return s + " mm";
}

std::string TDrcSummary::Place(double x, double y) const {
  const auto mm = [&](double units) {
    const std::string s = Millimetres(FResult.Millimetres(units));
    // Cuts the three characters of " mm", since a place shows bare numbers.
    return s.substr(0, s.size() - 3);
  };
  return "[" + mm(x) + "; " + mm(y) + "]";
}

std::string TDrcSummary::Object(const TDrcObject& object) const {
  if (const TBod* b = object.Bod())
    return "bod " + Place(Value(b->X), Value(b->Y));
  if (const TSpoj* s = object.Spoj())
    return "spoj " + Place(Value(s->Bod1->X), Value(s->Bod1->Y)) + " – " +
           Place(Value(s->Bod2->X), Value(s->Bod2->Y));
  if (const TObrysBod* v = object.Vertex())
    return "obrys u vrcholu " + Place(Value(v->X), Value(v->Y));
  return "";
}

std::string TDrcSummary::Objects(const TDrcViolation& v) const {
  std::string text;
  // ObjectCount is 1 for single-object rules, which keeps the empty second object out of the text.
  for (size_t i = 0; i < v.ObjectCount; ++i)
    text += (i > 0 ? ", " : "") + Object(v.Objects[i]);
  return text;
}
