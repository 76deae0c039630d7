"""bench_export's peer: buku, loaded as a module into one warm Python process.

  buku_peer.py BUKU fill DATABASE RECORDS   adds the records (a file of
      tab-separated location, title, tag, note lines, each field's tabs,
      newlines and backslashes escaped) in one transaction
  buku_peer.py BUKU export DATABASE OUT REPETITIONS   exports the whole
      database as a bookmarks.html file REPETITIONS times and prints each
      export's seconds ("seconds S"), one line each

BUKU is buku's program file. The export's clock runs from opening the
database to the file written, as bench_export times its own side; the
interpreter's start and buku's import stay outside it.
"""

import importlib.machinery
import importlib.util
import io
import os
import sys
import time
from contextlib import redirect_stdout


def load_buku(path):
    loader = importlib.machinery.SourceFileLoader("buku", path)
    spec = importlib.util.spec_from_loader("buku", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def unescape(field):
    return field.replace("\\t", "\t").replace("\\n", "\n").replace("\\\\", "\\")


def fill(buku, database, records):
    db = buku.BukuDb(dbfile=database)
    with open(records, encoding="utf-8") as lines:
        for line in lines:
            url, title, tag, note = (unescape(f) for f in line.rstrip("\n").split("\t"))
            tags = "," + tag.lower() + "," if tag else ","
            if db.add_rec(url, title, tags, note, delay_commit=True, fetch=False) == -1:
                print("cannot add " + url, file=sys.stderr)
                return 1
    db.conn.commit()
    db.close()
    return 0


def export(buku, database, out, repetitions):
    for _ in range(repetitions):
        if os.path.exists(out):
            os.remove(out)
        chatter = io.StringIO()
        start = time.perf_counter()
        with redirect_stdout(chatter):
            db = buku.BukuDb(dbfile=database)
            done = db.exportdb(out)
            db.close()
        seconds = time.perf_counter() - start
        if not done:
            print(chatter.getvalue(), file=sys.stderr)
            return 1
        print("seconds %.6f" % seconds)
    print(chatter.getvalue().strip())
    return 0


def main(argv):
    if len(argv) == 5 and argv[2] == "fill":
        return fill(load_buku(argv[1]), argv[3], argv[4])
    if len(argv) == 6 and argv[2] == "export":
        return export(load_buku(argv[1]), argv[3], argv[4], int(argv[5]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
