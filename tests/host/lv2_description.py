#!/usr/bin/env python3
"""Compares the LV2 plug-in's description, as lilv and serd read it, with the processor's
parameter table (korva-render --list-params). Used by lv2-lilv-check.sh.

    lv2_description.py URI LV2INFO_TEXT PLUGIN_NTRIPLES DSP_NTRIPLES PARAMS_TSV
"""
import re
import sys
from collections import defaultdict

LV2 = "http://lv2plug.in/ns/lv2core#"
ATOM = "http://lv2plug.in/ns/ext/atom#"
MIDI_EVENT = "http://lv2plug.in/ns/ext/midi#MidiEvent"
PATCH = "http://lv2plug.in/ns/ext/patch#"
RDF = "http://www.w3.org/1999/02/22-rdf-syntax-ns#"
RDFS = "http://www.w3.org/2000/01/rdf-schema#"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


TRIPLE = re.compile(r'^(<[^>]*>|_:\S+) <([^>]*)> (<[^>]*>|_:\S+|"(?:[^"\\]|\\.)*"(?:\^\^<[^>]*>|@[\w-]+)?) \.$')


def read_ntriples(path):
    """subject -> predicate -> [objects]; URIs keep their brackets off, literals their text."""
    graph = defaultdict(lambda: defaultdict(list))
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            m = TRIPLE.match(line)
            if not m:
                sys.exit(f"{path}:{number}: not an N-Triples line: {line}")
            s, p, o = m.groups()
            graph[term(s)][p].append(term(o))
    return graph


def term(text):
    if text.startswith("<"):
        return text[1:-1]
    if text.startswith('"'):
        end = text.rindex('"')
        return Literal(re.sub(r"\\(.)", r"\1", text[1:end]))
    return text


class Literal(str):
    pass


def number(value):
    try:
        return float(value)
    except (TypeError, ValueError):
        return None


def same_number(a, b):
    return a is not None and b is not None and abs(a - b) <= 1e-4 * max(1.0, abs(b))


def read_params(path):
    params = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 5:
                sys.exit(f"{path}: unexpected line: {line!r}")
            low, high = fields[3].split(" to ")
            items = {}
            if len(fields) > 5:
                for item in fields[5].split(", "):
                    index, text = item.split("=", 1)
                    items[int(index)] = text
            params.append(dict(id=fields[0], name=fields[1], kind=fields[2].split(",")[0],
                               minimum=float(low), maximum=float(high), default=float(fields[4]),
                               items=items))
    return params


def read_ports(path):
    """The ports lv2info prints: a list of {index, types, symbol, designation}."""
    ports, port, field = [], None, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^\tPort (\d+):$", line)
            if m:
                port = dict(index=int(m.group(1)), types=[])
                ports.append(port)
                continue
            if port is None:
                continue
            m = re.match(r"^\t\t(\w[\w ]*):\s+(\S.*)$", line)
            if m:
                field = m.group(1)
                value = m.group(2)
            elif re.match(r"^\t\t\s+\S", line) and field:
                value = line.strip()
            else:
                field = None
                continue
            if field == "Type":
                port["types"].append(value)
            else:
                port.setdefault(field.lower(), value)
    return ports


def main():
    uri, info_path, plugin_path, dsp_path, params_path = sys.argv[1:6]
    with open(info_path, encoding="utf-8") as f:
        info = f.read()
    check(re.search(r"^\tName:\s+KORVA FM$", info, re.M), "lv2info: the name is not KORVA FM")
    check(re.search(r"^\tAuthor:\s+Tavemark$", info, re.M), "lv2info: the author is not Tavemark")

    # Ports: one atom input taking MIDI, two audio outputs (left and right), no audio input.
    ports = read_ports(info_path)
    audio_out = [p for p in ports if LV2 + "AudioPort" in p["types"] and LV2 + "OutputPort" in p["types"]]
    audio_in = [p for p in ports if LV2 + "AudioPort" in p["types"] and LV2 + "InputPort" in p["types"]]
    atom_in = [p for p in ports if ATOM + "AtomPort" in p["types"] and LV2 + "InputPort" in p["types"]]
    check(len(audio_out) == 2, f"lv2info: {len(audio_out)} audio outputs, expected 2")
    check(not audio_in, f"lv2info: {len(audio_in)} audio inputs, expected none")
    check([p.get("designation", "").rsplit("#", 1)[-1] for p in audio_out] == ["left", "right"],
          "lv2info: the audio outputs are not the left and right of one stereo group")
    check(len(atom_in) == 1, f"lv2info: {len(atom_in)} atom inputs, expected 1")

    plugin_graph = read_ntriples(plugin_path)
    plugin = plugin_graph.get(uri)
    if not check(plugin is not None, f"lv2info -p: nothing about {uri}"):
        return
    check(LV2 + "InstrumentPlugin" in plugin[RDF + "type"], "the plug-in is not an lv2:InstrumentPlugin")
    midi_inputs = [port for port in plugin[LV2 + "port"]
                   if LV2 + "InputPort" in plugin_graph[port][RDF + "type"]
                   and MIDI_EVENT in plugin_graph[port][ATOM + "supports"]]
    check(len(midi_inputs) == 1, f"{len(midi_inputs)} input ports take MIDI events, expected 1")

    # Parameters: the ones the host may set are exactly the processor's, in its own units.
    params = read_params(params_path)
    check(len(params) == 56, f"korva-render lists {len(params)} parameters, expected 56")
    prefix = uri + ":"
    writable = sorted(plugin[PATCH + "writable"])
    check(writable == sorted(prefix + p["id"] for p in params),
          "the writable LV2 parameters are not the processor's: "
          f"{len(writable)} of them, extra {sorted(set(writable) - {prefix + p['id'] for p in params})}")

    dsp = read_ntriples(dsp_path)
    for p in params:
        d = dsp.get(prefix + p["id"])
        where = f"parameter {p['id']}"
        if not check(d is not None, f"{where}: not described in dsp.ttl"):
            continue
        check(LV2 + "Parameter" in d[RDF + "type"], f"{where}: not an lv2:Parameter")
        check(d[RDFS + "label"] == [p["name"]], f"{where}: label {d[RDFS + 'label']}, expected {p['name']}")
        for key in ("minimum", "maximum", "default"):
            values = d[LV2 + key]
            check(len(values) == 1 and same_number(number(values[0]), p[key]),
                  f"{where}: lv2:{key} {values}, expected {p[key]:g}")

        points = {}
        for node in d[LV2 + "scalePoint"]:
            point = dsp[node]
            points[number(point[RDF + "value"][0])] = point[RDFS + "label"][0]
        if p["kind"] in ("choice", "switch"):
            check(LV2 + "enumeration" in d[LV2 + "portProperty"], f"{where}: not an enumeration")
            expected = {float(i): text for i, text in p["items"].items()}
            if p["kind"] == "switch":
                check(LV2 + "toggled" in d[LV2 + "portProperty"], f"{where}: a switch not marked toggled")
                points = {k: v.lower() for k, v in points.items()}
            check(points == expected, f"{where}: scale points {points}, expected {expected}")
        else:
            check(not points, f"{where}: a continuous parameter with scale points")

    if failures:
        for f in failures:
            print("FAIL:", f)
        sys.exit(1)
    print(f"lilv reads {uri}: MIDI in, stereo out, {len(params)} parameters as the processor has them")


main()
