// SPDX-License-Identifier: GPL-3.0-or-later
#include "sun_times.h"

#include <libnova/julian_day.h>
#include <libnova/precession.h>
#include <libnova/rise_set.h>
#include <libnova/solar.h>

#include <cmath>
#include <ctime>

namespace rivelta {

namespace {

// libnova's solar position is given for the equinox of J2000, while its
// rise and set search measures hour angles against today's sidereal time;
// brought to the equinox of the date the times agree with the almanac
// (without it they come out about a minute and a half early in 2026).
void sunOfDate(double julianDay, ln_equ_posn *position)
{
    ln_equ_posn j2000;
    ln_get_solar_equ_coords(julianDay, &j2000);
    ln_get_equ_prec(&j2000, julianDay, position);
}

std::optional<Moment> momentOn(double julianDay, QDate date)
{
    time_t t = 0;
    ln_get_timet_from_julian(julianDay, &t);
    const Moment moment = Moment(t);
    if (localDate(moment) != date)
        return std::nullopt;
    return moment;
}

} // namespace

SunTimes sunTimes(const Site &site, QDate date)
{
    time_t midnight = time_t(localMoment(date, 0));
    ln_lnlat_posn observer{site.longitude, site.latitude};
    ln_rst_time rst{};
    // The next rise and set after the local midnight: 0 when both happen,
    // else the sun stays up (1) or down (-1) all day.
    if (ln_get_body_next_rst_horizon(ln_get_julian_from_timet(&midnight), &observer, sunOfDate,
                                     LN_SOLAR_STANDART_HORIZON, &rst)
        != 0)
        return {};
    return {momentOn(rst.rise, date), momentOn(rst.set, date)};
}

} // namespace rivelta
