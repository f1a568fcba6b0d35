#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

namespace quenda::test {

// A C++ locale that writes "1.234,5" and "wahr", available on every machine.
class CommaDecimal : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
    std::string do_truename() const override { return "wahr"; }
};

// Runs a test under a foreign process locale: the parameter names a C locale to set
// (skipped when not installed), or is null for the CommaDecimal C++ locale.
class ForeignLocaleTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        savedC_ = std::setlocale(LC_ALL, nullptr);
        if (GetParam() == nullptr) {
            std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
        } else if (std::setlocale(LC_ALL, GetParam()) == nullptr) {
            GTEST_SKIP() << GetParam() << " is not installed";
        }
    }
    void TearDown() override
    {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, savedC_.c_str());
    }

private:
    std::string savedC_;
};

} // namespace quenda::test
