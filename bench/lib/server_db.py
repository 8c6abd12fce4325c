# The benchmarks' connection to the server's database file: a plain SQLite connection, as any tool that
# knows only SQL would open it (the server's triggers use plain SQL).
import sqlite3


def connect(path):
    db = sqlite3.connect(path, timeout=30)
    # The fills write hundreds of thousands of rows in one transaction; with the default cache of a few
    # megabytes every trigger's lookups go back to the file.
    db.execute("PRAGMA cache_size = -262144")
    return db
