"""Collects the header blocks of the sources into one file:
   headskim_collect.py HEADSKIM COLLECTION SOURCE...
headskim runs once per source, in order, in a fresh folder beside the
collection, whose headskim.out then becomes the collection.  A failed run
leaves neither the folder nor a collection; a good one leaves the
collection alone."""
import os
import shutil
import subprocess
import sys


def main(headskim, collection, sources):
    work = collection + '.work'
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    try:
        for source in sources:
            if subprocess.call([headskim, os.path.abspath(source)], cwd=work) != 0:
                if os.path.exists(collection):
                    os.remove(collection)
                return 1
        os.replace(os.path.join(work, 'headskim.out'), collection)
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
