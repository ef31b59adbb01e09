#include "exact_decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// An unsigned whole number of any size, in 32-bit limbs, least significant
// first; only what the conversion needs.
class Unsigned {
public:
    explicit Unsigned(std::uint32_t value = 0) {
        if (value != 0) {
            limbs_.push_back(value);
        }
    }

    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            carry += static_cast<std::uint64_t>(limb) * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32U;
        }
        if (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry));
        }
    }

    void MultiplyByPowerOfTen(long power) {
        for (; power >= 9; power -= 9) {
            MultiplyAdd(1'000'000'000U, 0);
        }
        for (; power > 0; --power) {
            MultiplyAdd(10U, 0);
        }
    }

    [[nodiscard]] Unsigned Shifted(long bits) const {
        Unsigned result;
        result.limbs_.assign(static_cast<std::size_t>(bits / 32), 0);
        const auto within = static_cast<unsigned>(bits % 32);
        std::uint32_t carry = 0;
        for (const std::uint32_t limb : limbs_) {
            result.limbs_.push_back((limb << within) | carry);
            carry = within == 0 ? 0 : limb >> (32U - within);
        }
        if (carry != 0) {
            result.limbs_.push_back(carry);
        }
        return result;
    }

    [[nodiscard]] long BitLength() const {
        if (limbs_.empty()) {
            return 0;
        }
        long bits = static_cast<long>(limbs_.size() - 1) * 32;
        for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1U) {
            ++bits;
        }
        return bits;
    }

    [[nodiscard]] bool IsZero() const { return limbs_.empty(); }

    [[nodiscard]] bool NotLessThan(const Unsigned& other) const {
        if (limbs_.size() != other.limbs_.size()) {
            return limbs_.size() > other.limbs_.size();
        }
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            if (limbs_[i] != other.limbs_[i]) {
                return limbs_[i] > other.limbs_[i];
            }
        }
        return true;
    }

    // *this -= other, where other is not larger.
    void Subtract(const Unsigned& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t difference = static_cast<std::int64_t>(limbs_[i]) - borrow -
                                      (i < other.limbs_.size() ? static_cast<std::int64_t>(other.limbs_[i]) : 0);
            borrow = difference < 0 ? 1 : 0;
            limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32U));
        }
        while (!limbs_.empty() && limbs_.back() == 0) {
            limbs_.pop_back();
        }
    }

private:
    std::vector<std::uint32_t> limbs_;
};

// Rounds quotient × 2^-shift, with `inexact` telling whether a remainder was
// left, to the nearest double, ties to even, subnormals included.
double Rounded(std::uint64_t quotient, long shift, bool inexact) {
    long bits = 0;
    for (std::uint64_t rest = quotient; rest != 0; rest >>= 1U) {
        ++bits;
    }
    // 53 significant bits, or fewer where the value is subnormal (lowest bit 2^-1074).
    const long dropped = std::max(bits - 53, shift - 1074);
    if (dropped > bits) {
        return 0.0;  // below half the smallest subnormal
    }
    std::uint64_t kept = dropped >= 64 ? 0 : quotient >> static_cast<unsigned>(dropped);
    if (dropped > 0) {
        const std::uint64_t tail = quotient & ((std::uint64_t{1} << static_cast<unsigned>(dropped)) - 1);
        const std::uint64_t half = std::uint64_t{1} << static_cast<unsigned>(dropped - 1);
        if (tail > half || (tail == half && (inexact || (kept & 1U) != 0))) {
            ++kept;
        }
    }
    return std::ldexp(static_cast<double>(kept), static_cast<int>(dropped - shift));
}

}  // namespace

double ExactDecimal(std::string_view digits, long exponent) {
    const auto count = static_cast<long>(digits.size());
    if (count == 0) {
        return 0.0;
    }
    // Settled by the exponent alone: at least 10^309, or below 10^-324.
    if (count + exponent - 1 > 308) {
        return std::numeric_limits<double>::infinity();
    }
    if (count + exponent < -324) {
        return 0.0;
    }
    // The value as the fraction numerator / denominator, both whole.
    Unsigned numerator;
    for (const char digit : digits) {
        numerator.MultiplyAdd(10U, static_cast<std::uint32_t>(digit - '0'));
    }
    Unsigned denominator(1);
    (exponent >= 0 ? numerator : denominator).MultiplyByPowerOfTen(exponent >= 0 ? exponent : -exponent);

    // Scale by 2^shift so that the quotient has 61 or 62 bits: more than the
    // 53 a double keeps and the one that rounds, and within 64.
    const long shift = 61 - numerator.BitLength() + denominator.BitLength();
    Unsigned remainder = shift >= 0 ? numerator.Shifted(shift) : numerator;
    const Unsigned divisor = shift >= 0 ? denominator : denominator.Shifted(-shift);
    std::uint64_t quotient = 0;
    for (int bit = 63; bit >= 0; --bit) {
        const Unsigned part = divisor.Shifted(bit);
        if (remainder.NotLessThan(part)) {
            remainder.Subtract(part);
            quotient |= std::uint64_t{1} << static_cast<unsigned>(bit);
        }
    }
    return Rounded(quotient, shift, !remainder.IsZero());
}
