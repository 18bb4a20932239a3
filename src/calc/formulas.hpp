// The kinds of formula the records use. A record pairs one with its own
// factor; a circuit that none of them fits brings a formula of its own.
#pragma once

#include "calc/formula_sites.hpp"
#include "calc/generator_record.hpp"

namespace zor::formulas {

// The screens' arithmetic of each kind, storing the frequency and the period.
void frequency_then_period(const extended& factor, const extended& r_times_c);
void period_then_frequency(const extended& factor, const extended& r_times_c);

timing frequency_first_exact(const extended& factor, const extended& r1, const extended& r2, const extended& c1);
timing period_first_exact(const extended& factor, const extended& r1, const extended& r2, const extended& c1);
timing astable_exact(const extended& factor, const extended& r1, const extended& r2, const extended& c1);

double frequency_first_frequency(double factor, const part_values& v);
double period_first_frequency(double factor, const part_values& v);
double astable_frequency(double factor, const part_values& v);
double astable_duty(const part_values& v);

double frequency_first_part(double factor, part_slot missing, const part_values& given, double frequency);
double period_first_part(double factor, part_slot missing, const part_values& given, double frequency);
double astable_part(double factor, part_slot missing, const part_values& given, double frequency);
double astable_balanced_part(double factor, part_slot walked, const part_values& v, double frequency, double duty);

timing diode_astable_exact(const extended& factor, const extended& r1, const extended& r2, const extended& c1);
double diode_astable_frequency(double factor, const part_values& v);
double diode_astable_duty(const part_values& v);
double diode_astable_part(double factor, part_slot missing, const part_values& given, double frequency);
double diode_astable_balanced_part(double factor, part_slot walked, const part_values& v, double frequency,
                                   double duty);

timing pulse_exact(const extended& factor, const extended& r1, const extended& r2, const extended& c1);
double pulse_frequency(double factor, const part_values& v);
double pulse_part(double factor, part_slot missing, const part_values& given, double frequency);

double r1_times_c1(const part_values& v);
double astable_time_constant(const part_values& v);
double diode_astable_time_constant(const part_values& v);

inline constexpr fault_site frequency_first_sites[] = {sites::divide_factor_by_product, sites::divide_one_by_frequency};
inline constexpr fault_site period_first_sites[] = {sites::double_product, sites::scale_by_factor,
                                                    sites::divide_one_by_period};

}  // namespace zor::formulas

namespace zor {

// The frequency K / (R1 x C1) first, the period its inverse.
inline constexpr generator_formula frequency_first{
    .compute = formulas::frequency_then_period,
    .sites = formulas::frequency_first_sites,
    .takes_r2 = false,
    .exact = formulas::frequency_first_exact,
    .frequency = formulas::frequency_first_frequency,
    .duty = nullptr,
    .exact_part = formulas::frequency_first_part,
    .balanced_part = nullptr,
    .time_constant = formulas::r1_times_c1,
};

// The period 2 x K x R1 x C1 first, the frequency its inverse.
inline constexpr generator_formula period_first{
    .compute = formulas::period_then_frequency,
    .sites = formulas::period_first_sites,
    .takes_r2 = false,
    .exact = formulas::period_first_exact,
    .frequency = formulas::period_first_frequency,
    .duty = nullptr,
    .exact_part = formulas::period_first_part,
    .balanced_part = nullptr,
    .time_constant = formulas::r1_times_c1,
};

// The NE555 astable with R1 and R2: high time K (R1 + R2) C1, low time
// K R2 C1. The designer's own: no screen.
inline constexpr generator_formula two_resistor_astable{
    .compute = nullptr,
    .sites = {},
    .takes_r2 = true,
    .exact = formulas::astable_exact,
    .frequency = formulas::astable_frequency,
    .duty = formulas::astable_duty,
    .exact_part = formulas::astable_part,
    .balanced_part = formulas::astable_balanced_part,
    .time_constant = formulas::astable_time_constant,
    .r2_in_time = 2,
    .lowest_duty = 0.5,
    .highest_duty = 1,
};

// The NE555 astable with a diode across R2, which C1 charges through from
// R1 alone: high time K R1 C1, low time K R2 C1, with the diode's drop taken
// as nothing. The designer's own.
inline constexpr generator_formula diode_astable{
    .compute = nullptr,
    .sites = {},
    .takes_r2 = true,
    .exact = formulas::diode_astable_exact,
    .frequency = formulas::diode_astable_frequency,
    .duty = formulas::diode_astable_duty,
    .exact_part = formulas::diode_astable_part,
    .balanced_part = formulas::diode_astable_balanced_part,
    .time_constant = formulas::diode_astable_time_constant,
    .r2_in_time = 1,
    .lowest_duty = 0.05,
    .highest_duty = 0.95,
    .duty_ends_included = true,
};

// A one-shot whose pulse is K R1 C1. The designer's own.
inline constexpr generator_formula one_shot{
    .compute = nullptr,
    .sites = {},
    .takes_r2 = false,
    .exact = formulas::pulse_exact,
    .frequency = formulas::pulse_frequency,
    .duty = nullptr,
    .exact_part = formulas::pulse_part,
    .balanced_part = nullptr,
    .time_constant = formulas::r1_times_c1,
    .gives_pulse = true,
};

}  // namespace zor
