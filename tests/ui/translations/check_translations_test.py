#!/usr/bin/env python3
"""The translation check on a small program of two sources and five files:
complete files pass; a text one file lacks, leaves unfinished or translates
without its placeholder fails the check, and the report names the file's
language and the text."""

import importlib.util
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout
from unittest import mock

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "..", "scripts", "check-translations.py")
spec = importlib.util.spec_from_file_location("check_translations", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

QML = 'import QtQuick\nText { text: qsTr("Reload") }\n'
CPP = ('#include <QCoreApplication>\n'
       'QString f() { return QCoreApplication::translate("ApiException", "Too many requests"); }\n'
       'QString g(int n) { return QCoreApplication::translate("Queue", "%1 calls waiting").arg(n); }\n')
TRANSLATED = {
    "en": ("Reload", "Too many requests", "%1 calls waiting"),
    "uk": ("Оновити", "Забагато запитів", "%1 дзвінків в очікуванні"),
    "ru": ("Обновить", "Слишком много запросов", "%1 звонков в ожидании"),
    "bg": ("Презареди", "Твърде много заявки", "%1 обаждания изчакват"),
    "pl": ("Odśwież", "Zbyt wiele żądań", "%1 połączeń oczekuje"),
}


def ts(lang, texts, unfinished=()):
    def message(source, text):
        kind = ' type="unfinished"' if source in unfinished else ""
        return f"<message><source>{source}</source><translation{kind}>{text}</translation></message>"
    reload_, many, waiting = texts
    body = f"<context><name>ErrorPage</name>{message('Reload', reload_)}</context>"
    if many is not None:
        body += f"<context><name>ApiException</name>{message('Too many requests', many)}</context>"
    body += f"<context><name>Queue</name>{message('%1 calls waiting', waiting)}</context>"
    return (f'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n'
            f'<TS version="2.1" language="{lang}" sourcelanguage="en">{body}</TS>\n')


class TranslationCheck(unittest.TestCase):
    @staticmethod
    def contents(folder):
        out = {}
        for name in os.listdir(folder):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                out[name] = f.read()
        return out

    def run_check(self, change=None):
        with tempfile.TemporaryDirectory() as root:
            src = os.path.join(root, "src", "ui")
            os.makedirs(src)
            with open(os.path.join(src, "ErrorPage.qml"), "w", encoding="utf-8") as f:
                f.write(QML)
            with open(os.path.join(src, "api.cpp"), "w", encoding="utf-8") as f:
                f.write(CPP)
            files = os.path.join(root, "translations")
            os.makedirs(files)
            for lang, texts in TRANSLATED.items():
                document = ts(lang, texts)
                if change and change[0] == lang:
                    document = change[1]
                with open(os.path.join(files, f"telvoy_{lang}.ts"), "w", encoding="utf-8") as f:
                    f.write(document)
            before = self.contents(files)
            out = io.StringIO()
            argv = ["check-translations.py", "--sources", os.path.join(root, "src"), "--translations", files]
            with mock.patch.object(sys, "argv", argv), redirect_stdout(out):
                status = check.main()
            self.assertEqual(before, self.contents(files), "the check changed the files")
            return status, out.getvalue()

    def test_complete_files_pass(self):
        status, out = self.run_check()
        self.assertEqual(status, 0, out)

    def test_faults_fail_and_are_named(self):
        cases = [
            # (name, language, document, text the report names)
            ("missing", "pl", ts("pl", ("Odśwież", None, "%1 połączeń oczekuje")), 'pl: ApiException: "Too many requests"'),
            ("unfinished", "bg", ts("bg", TRANSLATED["bg"], unfinished=("Reload",)), 'bg: ErrorPage: "Reload"'),
            ("empty", "ru", ts("ru", ("", "Слишком много запросов", "%1 звонков в ожидании")), 'ru: ErrorPage: "Reload"'),
            ("placeholder", "uk", ts("uk", ("Оновити", "Забагато запитів", "дзвінки в очікуванні")),
             'uk: Queue: "%1 calls waiting": the translation drops %1'),
        ]
        for name, lang, document, named in cases:
            with self.subTest(name):
                status, out = self.run_check((lang, document))
                self.assertEqual(status, 1, out)
                self.assertIn(named, out)

    def test_a_key_reads_as_words(self):
        # A text looked up by a key shows the key where a file gives the key
        # itself as its translation, English included.
        cases = [
            # (name, language, translation, findings)
            ("englishKey", "en", "empty_list", 1),
            ("englishWords", "en", "No dialogs here yet", 0),
            ("ukrainianKey", "uk", "empty_list", 1),
            ("ukrainianWords", "uk", "Тут ще немає діалогів", 0),
        ]
        for name, lang, text, expected in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                path = os.path.join(root, f"telvoy_{lang}.ts")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(f'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="{lang}">'
                            f"<context><name>MessengerDialogList</name><message><source>empty_list</source>"
                            f"<translation>{text}</translation></message>"
                            f"<message><source>SIP</source><translation>SIP</translation></message></context></TS>\n")
                findings = check.findings_in(path, lang)
                self.assertEqual(len(findings), expected, findings)
                if expected:
                    self.assertIn(f'{lang}: MessengerDialogList: "empty_list": the key is its own translation', findings[0])

    def test_a_missing_file_fails(self):
        status, out = self.run_without("en")
        self.assertEqual(status, 1, out)
        self.assertIn("telvoy_en.ts", out)

    def run_without(self, lang):
        original = TRANSLATED.pop(lang)
        try:
            return self.run_check()
        finally:
            TRANSLATED[lang] = original


if __name__ == "__main__":
    if check.find_lupdate(None) is None:
        print("lupdate is not installed")
        sys.exit(1)
    unittest.main()
