# The benchmarks' connection to the server's database file. The server's triggers call SQL functions of
# its own (server/src/store/sql_functions.cpp); a connection that writes rows must have them too, or
# SQLite refuses the write with "no such function".
import math
import sqlite3
from datetime import datetime, timezone
from zoneinfo import ZoneInfo


def _local_date(text, zone):
    try:
        t = datetime.strptime(text, "%Y-%m-%dT%H:%M:%S.%fZ").replace(tzinfo=timezone.utc)
    except (TypeError, ValueError):
        return (text or "")[:10]
    try:
        tz = ZoneInfo(zone or "UTC")
    except Exception:
        tz = timezone.utc
    return t.astimezone(tz).date().isoformat()


def _amount(v):
    if v is None:
        return 0.0
    try:
        f = float(v)
    except (TypeError, ValueError):
        return 0.0
    return f if math.isfinite(f) else 0.0


def _cents(v):
    a = _amount(v)
    return math.copysign(math.floor(abs(a) * 100 + 0.5), a) / 100


def connect(path):
    db = sqlite3.connect(path, timeout=30)
    # The fills write hundreds of thousands of rows in one transaction; with the default cache of a few
    # megabytes every trigger's lookups go back to the file.
    db.execute("PRAGMA cache_size = -262144")
    db.create_function("tolvaro_local_date", 2, _local_date, deterministic=True)
    db.create_function("tolvaro_amount", 1, _amount, deterministic=True)
    db.create_function("tolvaro_cents", 1, _cents, deterministic=True)
    return db
