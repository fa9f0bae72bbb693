#!/usr/bin/env python3
"""Checks the message catalogue data and turns it into what the build embeds.

Inputs: the key registry (every key with its parameters, and the keys whose text is
always another key's text) and one table per locale. Outputs: the typed accessor class
`AppLocalizations` (a header and a source) and one compiled table per locale, in which
texts are segment lists with arguments referred to by position, derived keys are filled
in, a table's base table is merged under it and count-less plural forms are marked.

Any fault in the data stops the build: a missing or unknown key, an empty text, a
placeholder that is not one of the key's parameters, a parameter that no text uses, a
literal brace, a plural choice that is not made by an integer parameter or that does not
supply exactly the forms its language distinguishes, or a translation of a key whose text
is the same in every locale that differs from the English text. Keys whose text is always
another key's text cannot go wrong: a table gives the source key's text only.
"""

import argparse
import json
import os
import re
import sys

KINDS = {"int": "qint64", "text": "const QString&", "any": "const l10n::AnyValue&"}
CATEGORIES = ("zero", "one", "two", "few", "many", "other")
# A form that leaves out its count argument only reads right for the count it names.
EXACT_COUNT = {"zero": 0, "one": 1, "two": 2}
# The forms a plural text supplies in each language: the categories its whole counts fall
# into (CLDR cardinal rules). A missing form would show the other form where the language
# needs its own; an extra one would never be chosen.
PLURAL_FORMS = {
    **{locale: ("one", "other") for locale in (
        "en", "bg", "da", "de", "el", "es", "et", "fi", "fr", "hu", "it", "nl", "pt", "pt_PT", "sv")},
    **{locale: ("one", "few", "other") for locale in ("cs", "hr", "lt", "ro", "sk")},
    "ga": ("one", "two", "few", "many", "other"),
    "lv": ("zero", "one", "other"),
    "mt": ("one", "few", "many", "other"),
    "pl": ("one", "few", "many", "other"),
    "sl": ("one", "two", "few", "other"),
}
PLACEHOLDER = re.compile(r"\{([A-Za-z][A-Za-z0-9]*)\}")
IDENTIFIER = re.compile(r"^[a-z][A-Za-z0-9]*$")
CPP_RESERVED = {"delete", "new", "default", "register", "template", "this", "class", "union"}


class DataError(Exception):
    pass


def load_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        raise DataError(f"{path}: {e}")


def read_registry(path):
    data = load_json(path)
    keys = data.get("keys")
    if not isinstance(keys, list) or not keys:
        raise DataError(f"{path}: no key list")
    registry = []
    index = {}
    for entry in keys:
        name = entry.get("key")
        if not isinstance(name, str) or not IDENTIFIER.match(name) or name in CPP_RESERVED:
            raise DataError(f"{path}: bad key name {name!r}")
        if name in index:
            raise DataError(f"{path}: key {name} listed twice")
        params = entry.get("params", [])
        seen = set()
        for p in params:
            if p.get("kind") not in KINDS or not IDENTIFIER.match(p.get("name", "")):
                raise DataError(f"{path}: {name}: bad parameter {p!r}")
            if p["name"] in seen:
                raise DataError(f"{path}: {name}: parameter {p['name']} twice")
            seen.add(p["name"])
        index[name] = len(registry)
        every_locale = entry.get("everyLocale", False)
        if every_locale not in (True, False):
            raise DataError(f"{path}: {name}: everyLocale must be true or false")
        registry.append({"key": name, "params": params, "sameAs": entry.get("sameAs"), "everyLocale": every_locale})
    for entry in registry:
        source = entry["sameAs"]
        if source is None:
            continue
        if source not in index:
            raise DataError(f"{path}: {entry['key']}: unknown source key {source}")
        target = registry[index[source]]
        if entry["everyLocale"]:
            raise DataError(f"{path}: {entry['key']}: a key with another key's text cannot be marked everyLocale")
        if target["sameAs"] is not None or target["params"] != entry["params"]:
            raise DataError(f"{path}: {entry['key']}: source {source} must be a plain key with the same parameters")
    return registry, index


def check_literal(text, where):
    if not isinstance(text, str) or text == "":
        raise DataError(f"{where}: empty or missing text")
    stripped = PLACEHOLDER.sub("", text)
    if "{" in stripped or "}" in stripped:
        raise DataError(f"{where}: literal brace in {text!r}")


def compile_template(text, params, where, used):
    """A text with {name} placeholders becomes a list of literal texts and argument positions."""
    check_literal(text, where)
    positions = {p["name"]: i for i, p in enumerate(params)}
    segments = []
    last = 0
    for m in PLACEHOLDER.finditer(text):
        name = m.group(1)
        if name not in positions:
            raise DataError(f"{where}: unknown placeholder {{{name}}}")
        if m.start() > last:
            segments.append(text[last:m.start()])
        segments.append(positions[name])
        used.add(name)
        last = m.end()
    if last < len(text):
        segments.append(text[last:])
    return segments


def compile_message(message, params, forms, where, used):
    if isinstance(message, str):
        return compile_template(message, params, where, used)
    if isinstance(message, list):
        if not message:
            raise DataError(f"{where}: empty text")
        out = []
        for i, part in enumerate(message):
            out.extend(compile_message(part, params, forms, f"{where}[{i}]", used))
        return out
    if isinstance(message, dict):
        return [compile_choice(message, params, forms, where, used)]
    raise DataError(f"{where}: a text must be a string, a list or a plural choice")


def compile_choice(choice, params, language_forms, where, used):
    count = choice.get("count")
    kinds = {p["name"]: (i, p["kind"]) for i, p in enumerate(params)}
    if count not in kinds or kinds[count][1] != "int":
        raise DataError(f"{where}: a plural choice needs an integer parameter, not {count!r}")
    unknown = set(choice) - set(CATEGORIES) - {"count"}
    if unknown:
        raise DataError(f"{where}: unknown plural categories {sorted(unknown)}")
    if "one" not in choice or "other" not in choice:
        raise DataError(f"{where}: a plural choice needs the one and the other form")
    supplied = [c for c in CATEGORIES if c in choice]
    if supplied != list(language_forms):
        raise DataError(f"{where}: the plural forms {supplied} are not the language's forms {list(language_forms)}")
    forms = {}
    exact = []
    for category in CATEGORIES:
        if category not in choice:
            continue
        form_used = set()
        forms[category] = compile_template(choice[category], params, f"{where}.{category}", form_used)
        used.update(form_used)
        if category in EXACT_COUNT and count not in form_used:
            exact.append(category)
    used.add(count)
    return {"n": kinds[count][0], "forms": forms, "exact": exact}


def is_blank(segments):
    return all(isinstance(s, str) and not s.strip() for s in segments)


def compile_table(path, registry, index, tables_by_locale):
    data = tables_by_locale[path]
    where = os.path.basename(path)
    locale = data.get("locale")
    if locale not in PLURAL_FORMS:
        raise DataError(f"{where}: no plural forms known for locale {locale!r}")
    texts = data.get("texts")
    if not isinstance(texts, dict):
        raise DataError(f"{where}: no texts")
    for key in texts:
        if key not in index:
            raise DataError(f"{where}: unknown key {key}")
        if registry[index[key]]["sameAs"] is not None:
            raise DataError(f"{where}: {key} always has the text of {registry[index[key]]['sameAs']}; "
                            "give that key's text only")
    compiled = {}
    for key, message in texts.items():
        params = registry[index[key]]["params"]
        used = set()
        compiled[key] = compile_message(message, params, PLURAL_FORMS[locale], f"{where}: {key}", used)
        if is_blank(compiled[key]):
            raise DataError(f"{where}: {key}: empty text (blanks only)")
        missing = [p["name"] for p in params if p["name"] not in used]
        if missing:
            raise DataError(f"{where}: {key}: parameters {missing} are not in the text")
    return compiled


def resolve_tables(table_paths, registry, index):
    tables = {}
    for path in table_paths:
        data = load_json(path)
        locale = data.get("locale")
        stem = os.path.splitext(os.path.basename(path))[0]
        if locale != stem:
            raise DataError(f"{path}: locale {locale!r} does not match the file name")
        tables[locale] = {"path": path, "data": data}
    by_path = {t["path"]: t["data"] for t in tables.values()}
    own = {loc: compile_table(t["path"], registry, index, by_path) for loc, t in tables.items()}

    resolved = {}

    def resolve(locale, chain=()):
        if locale in resolved:
            return resolved[locale]
        if locale in chain:
            raise DataError(f"{locale}: base tables form a cycle")
        base = tables[locale]["data"].get("base")
        merged = {}
        if base is not None:
            if base not in tables:
                raise DataError(f"{locale}: unknown base table {base}")
            merged.update(resolve(base, chain + (locale,)))
        merged.update(own[locale])
        resolved[locale] = merged
        return merged

    out = {}
    for locale in tables:
        merged = resolve(locale)
        texts = []
        for entry in registry:
            source = entry["sameAs"] or entry["key"]
            if source not in merged:
                raise DataError(f"{locale}: missing key {source}")
            texts.append(merged[source])
        out[locale] = texts
    for entry in registry:
        if not entry["everyLocale"]:
            continue
        key = entry["key"]
        for locale in tables:
            if resolve(locale)[key] != resolve("en")[key]:
                raise DataError(f"{locale}: {key} has one text in every locale; give the English text")
    return out


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_if_changed(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)


def signature(entry):
    return ", ".join(f"{KINDS[p['kind']]} {p['name']}" for p in entry["params"])


def emit_header(registry):
    lines = [
        "// Generated from the catalogue data by generate_catalogue.py; do not edit.",
        "#pragma once",
        "",
        '#include "l10n/message_table.h"',
        "",
        "#include <QString>",
        "#include <QVariantList>",
        "",
        "#include <memory>",
        "#include <span>",
        "",
        "class LocalizationScope;",
        "",
        "// The message catalogue of one locale: one member per message key. Objects are cheap",
        "// immutable values; they share the compiled table of their locale.",
        "class AppLocalizations {",
        "public:",
        f"    static constexpr int keyCount = {len(registry)};",
        "",
        "    struct KeyEntry {",
        "        const char* name;",
        "        std::span<const l10n::ArgKind> params;",
        "        QString (*call)(const AppLocalizations&, const QVariantList&);",
        "    };",
        "    // Every key in catalogue order, with a caller that takes its arguments as variants.",
        "    static std::span<const KeyEntry> keys();",
        "",
        "    AppLocalizations(QString localeCode, std::shared_ptr<const l10n::MessageTable> table);",
        "",
        "    // The catalogue of the nearest localisation scope; throws when there is none.",
        "    static AppLocalizations of(const LocalizationScope* scope);",
        "",
        "    const QString& localeCode() const { return localeCode_; }",
        "    // The compiled texts behind the accessors, shared by every catalogue of the locale.",
        "    const l10n::MessageTable& table() const { return *table_; }",
        "",
    ]
    for entry in registry:
        lines.append(f"    QString {entry['key']}({signature(entry)}) const;")
    lines += [
        "",
        "private:",
        "    QString render(int key, std::initializer_list<l10n::MessageArg> args = {}) const;",
        "",
        "    QString localeCode_;",
        "    std::shared_ptr<const l10n::MessageTable> table_;",
        "};",
        "",
    ]
    return "\n".join(lines)


def emit_source(registry):
    arg_kind = {"int": "l10n::ArgKind::Integer", "text": "l10n::ArgKind::Text", "any": "l10n::ArgKind::Any"}
    from_variant = {"int": "a[{i}].toLongLong()", "text": "a[{i}].toString()", "any": "l10n::AnyValue(a[{i}].toString())"}
    lines = [
        "// Generated from the catalogue data by generate_catalogue.py; do not edit.",
        '#include "l10n/app_localizations.h"',
        "",
        "#include <array>",
        "",
        "namespace {",
    ]
    for i, entry in enumerate(registry):
        if entry["params"]:
            kinds = ", ".join(arg_kind[p["kind"]] for p in entry["params"])
            lines.append(f"constexpr std::array<l10n::ArgKind, {len(entry['params'])}> params{i} {{ {kinds} }};")
    lines += ["", f"const std::array<AppLocalizations::KeyEntry, {len(registry)}> keyEntries {{ {{"]
    for i, entry in enumerate(registry):
        params = f"params{i}" if entry["params"] else "std::span<const l10n::ArgKind>()"
        call_args = ", ".join(from_variant[p["kind"]].format(i=j) for j, p in enumerate(entry["params"]))
        unused = "" if entry["params"] else "/*a*/"
        arg_name = "a" if entry["params"] else unused
        lines.append(f"    {{ {cpp_string(entry['key'])}, {params}, [](const AppLocalizations& l, const QVariantList& {arg_name}) "
                     f"{{ return l.{entry['key']}({call_args}); }} }},")
    lines += ["} };", "} // namespace", "",
              "std::span<const AppLocalizations::KeyEntry> AppLocalizations::keys() { return keyEntries; }", ""]
    for i, entry in enumerate(registry):
        args = ", ".join(p["name"] for p in entry["params"])
        call = f"render({i}, {{ {args} }})" if entry["params"] else f"render({i})"
        lines.append(f"QString AppLocalizations::{entry['key']}({signature(entry)}) const {{ return {call}; }}")
    lines.append("")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--registry", required=True)
    parser.add_argument("--out", required=True, help="folder for the generated files")
    parser.add_argument("tables", nargs="+")
    args = parser.parse_args()
    try:
        registry, index = read_registry(args.registry)
        if "en" not in [os.path.splitext(os.path.basename(t))[0] for t in args.tables]:
            raise DataError("the English table is missing")
        compiled = resolve_tables(args.tables, registry, index)
    except DataError as e:
        print(f"catalogue: {e}", file=sys.stderr)
        return 1
    write_if_changed(os.path.join(args.out, "l10n", "app_localizations.h"), emit_header(registry))
    write_if_changed(os.path.join(args.out, "l10n", "app_localizations_keys.cpp"), emit_source(registry))
    for locale, texts in compiled.items():
        content = json.dumps({"locale": locale, "keys": len(texts), "texts": texts}, ensure_ascii=False,
                             separators=(",", ":"))
        write_if_changed(os.path.join(args.out, "catalogue", f"{locale}.json"), content + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
