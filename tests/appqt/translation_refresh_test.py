#!/ usr / bin / env python3
"""A refresh of the English translation (scripts/translations) loses nothing and leaves nothing waiting.

Refreshes a copy of src/app/qt/translations/pelsora_en.ts from the code, the committed file untouched,
and fails for every finished English text the refresh would drop or change (a text whose source the
collector no longer finds in the code), for every text of the refreshed copy without finished English
(a message of the code that nobody translated: a form marked with TR_FORM anywhere in src included) and
for every English text whose parts (%1, %2..., %n) are not those of its source: a part left out or
made up would be lost or printed as "%3". Usage: translation_refresh_test.py SOURCE_DIR
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

TS = "src/app/qt/translations/pelsora_en.ts"


def messages(path):
    """(context, source) -> (english, finished) of every message of a .ts file; a text with a count
    has its English forms (one, more) joined by a line break."""
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            forms = [f.text or "" for f in translation.iter("numerusform")] if translation is not None else []
            if forms:
                english = "\n".join(forms)
            else:
                english = translation.text or "" if translation is not None else ""
            finished = translation is not None and translation.get("type") not in ("unfinished", "obsolete", "vanished")
            found[(name, message.findtext("source"))] = (english, finished and english != "" and all(forms))
    return found


def parts(text):
    """The set of the parts a text names: %1...%9 and %n."""
    return set(re.findall(r"%([1-9n])", text))


def parts_fault(source, english):
    """Why the English does not take the parts of its source, or None. Every form of a count names the
    same parts; the form for one may say the count in words ("one row") and leave %n out."""
    want = parts(source)
    forms = english.split("\n") if "%n" in source else [english]
    for i, form in enumerate(forms):
        have = parts(form)
        if i == 0 and len(forms) > 1:
            have |= {"n"}
        if have != want:
            return "names %s where its source names %s" % (sorted(have) or "no part", sorted(want) or "no part")
    return None


def main():
    source_dir = pathlib.Path(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        copy = pathlib.Path(work) / "pelsora_en.ts"
        shutil.copyfile(source_dir / TS, copy)
        refresh = subprocess.run(["bash", str(source_dir / "scripts/translations"), "--ts", str(copy)],
                                 capture_output=True, text=True)
        if refresh.returncode != 0:
            print(refresh.stdout + refresh.stderr)
            print("FAIL: scripts/translations did not refresh the copy")
            return 1
        before = messages(source_dir / TS)
        after = messages(copy)

    faults = []
    for key, (english, finished) in before.items():
        if not finished:
            continue
        if key not in after:
            faults.append("a refresh drops the English of %s «%s» (the collector no longer finds it)" % key)
        elif after[key][0] != english:
            faults.append("a refresh changes the English of %s «%s»" % key)
    for key, (english, finished) in after.items():
        if not finished:
            faults.append("%s «%s» has no finished English" % key)
            continue
        why = parts_fault(key[1], english)
        if why:
            faults.append("the English of %s «%s» %s" % (key + (why,)))
    for fault in faults:
        print("FAIL: " + fault)
    if not faults:
        print("%d texts, every one kept and finished" % len(after))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
