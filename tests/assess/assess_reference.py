#!/usr/bin/python3
"""The noise assessment of a table file (date,time,level a line, C locale), worked out
from the definitions alone, for kslm assess to be compared with.

usage: assess_reference.py FILE --limits DAY,NIGHT [--surcharge] [--holidays D,D]
       [--threshold DB] [--quiet S]
Prints one JSON object per day (EU periods), then {"events": n}.
"""
import argparse
import datetime
import json
import math
import statistics

p = argparse.ArgumentParser()
p.add_argument("file")
p.add_argument("--limits", default=",")
p.add_argument("--surcharge", action="store_true")
p.add_argument("--holidays", default="")
p.add_argument("--threshold", type=float, default=65.0)
p.add_argument("--quiet", type=float, default=10.0)
args = p.parse_args()

readings = []
with open(args.file, encoding="utf-8") as f:
    for line in f:
        date, time, level = line.strip().split(",")
        t = datetime.datetime.strptime(date + " " + time, "%d %b %Y %H:%M:%S.%f")
        readings.append((t, float(level)))
readings.sort()
steps = [(b[0] - a[0]).total_seconds() for a, b in zip(readings, readings[1:])]
spacing = statistics.median_low([s for s in steps if s > 0])
holidays = {datetime.date.fromisoformat(d) for d in args.holidays.split(",") if d}


def leq(levels):
    return 10 * math.log10(sum(10 ** (l / 10) for l in levels) / len(levels)) if levels else None


def sensitive(date, hour):
    rest = date.weekday() == 6 or date in holidays
    return hour in (6, 20, 21) or (rest and hour in (7, 8, 13, 14))


days = {}
hours = {}
for t, level in readings:
    hours.setdefault((t.date(), t.hour), []).append(level)
    # EU periods: day 07-19, evening 19-23, night 23-07 of the day it starts on.
    owner = t.date() - datetime.timedelta(days=1) if t.hour < 7 else t.date()
    period = "ln" if t.hour < 7 or t.hour >= 23 else "ld" if t.hour < 19 else "le"
    d = days.setdefault(owner, {"ld": [], "le": [], "ln": [], "rd": [], "rn": 0})
    d[period].append(level)
    rating_owner = t.date() - datetime.timedelta(days=1) if t.hour < 6 else t.date()
    r = days.setdefault(rating_owner, {"ld": [], "le": [], "ln": [], "rd": [], "rn": 0})
    if 6 <= t.hour < 22:
        r["rd"].append(level + (6 if args.surcharge and sensitive(t.date(), t.hour) else 0))
    else:
        r["rn"] += 1

day_limit, night_limit = (float(x) if x else None for x in args.limits.split(","))
for date in sorted(days):
    d = days[date]
    out = {"date": date.isoformat()}
    for key, length in (("ld", 12), ("le", 4), ("ln", 8)):
        out[key] = leq(d[key])
        out[key + "Coverage"] = min(1.0, len(d[key]) * spacing / (length * 3600))
    if out["ld"] is not None and out["le"] is not None and out["ln"] is not None:
        out["lden"] = 10 * math.log10((12 * 10 ** (out["ld"] / 10) + 4 * 10 ** ((out["le"] + 5) / 10)
                                       + 8 * 10 ** ((out["ln"] + 10) / 10)) / 24)
    else:
        out["lden"] = None
    out["ratingDay"] = leq(d["rd"])
    night_hours = [(date, h) for h in (22, 23)] + [(date + datetime.timedelta(days=1), h) for h in range(6)]
    loudest = max(((leq(hours[k]), k) for k in night_hours if k in hours), default=(None, None))
    out["ratingNight"] = loudest[0]
    out["loudestHour"] = "%sT%02d:00" % (loudest[1][0].isoformat(), loudest[1][1]) if loudest[1] else None
    out["ratingNightCoverage"] = min(1.0, d["rn"] * spacing / (8 * 3600))
    out["dayExcess"] = round(round(out["ratingDay"], 1) - day_limit, 1) if out["ratingDay"] is not None else None
    out["nightExcess"] = (round(round(out["ratingNight"], 1) - night_limit, 1)
                          if out["ratingNight"] is not None else None)
    print(json.dumps(out))

# Events: above the threshold, ended by the quiet time at or below it.
events = 0
last_above = None
for t, level in readings:
    if last_above is not None and (t - last_above).total_seconds() - spacing >= args.quiet:
        last_above = None
    if level > args.threshold:
        if last_above is None:
            events += 1
        last_above = t
print(json.dumps({"events": events}))
