-- Headless Ardour session for the end-to-end test (run by ardour-render-test.sh through
-- ardour7-lua): a MIDI track with KORVA FM, a region with the given notes, and an export of
-- the whole mix to a float WAV. Settings come from the environment:
--   KORVA_SESSION_DIR   new session folder (must not exist)
--   KORVA_EXPORT_DIR    folder for the exported WAV
--   KORVA_EXPORT_PRESET id of the float-WAV export preset
--   KORVA_NOTES         KEY:VELOCITY:START:LENGTH,... (seconds, at the session's 120 BPM)
--   KORVA_FRAMES        length of the export in samples at 48 kHz
--   KORVA_FORMAT        the plug-in format to load: VST3 (the default) or LV2
-- Prints "KORVA-ARDOUR-EXPORT-DONE" as its last line when everything worked.

local function need(name)
	local v = os.getenv(name)
	if v == nil or v == "" then error("missing environment variable " .. name) end
	return v
end

local sessionDir = need("KORVA_SESSION_DIR")
local exportDir = need("KORVA_EXPORT_DIR")
local preset = need("KORVA_EXPORT_PRESET")
local notes = need("KORVA_NOTES")
local frames = tonumber(need("KORVA_FRAMES"))
local format = os.getenv("KORVA_FORMAT") or "VST3"
local formats = { VST3 = ARDOUR.PluginType.VST3, LV2 = ARDOUR.PluginType.LV2 }
assert(formats[format] ~= nil, "unknown plug-in format " .. format)
local rate = 48000
local ticksPerBeat = 1920
local beatsPerSecond = 2 -- a new session runs at 120 BPM

-- The dummy backend is not listed as available without a display, but it works.
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "the dummy audio backend cannot be set")
assert(create_session(sessionDir, "korva", rate), "cannot create the session in " .. sessionDir)

local info = ARDOUR.LuaAPI.new_plugin_info("KORVA FM", formats[format])
assert(not info:isnil(), "Ardour does not know KORVA FM as " .. format .. " (VST3_PATH and the scan cache, LV2_PATH)")

local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
	ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, info, nil, nil, 1, "KORVA",
	ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
assert(tracks:size() == 1, "no MIDI track")
local track = tracks:front()
local synth = track:nth_plugin(0)
assert(not synth:isnil() and synth:name() == "KORVA FM", "the track has no KORVA FM")
print("track: " .. track:name() .. " with " .. synth:name() .. " (" .. format .. ")")

-- Lua cannot make a MIDI region directly: bouncing the empty track up to (not including) the
-- instrument gives an empty MIDI region of the right length, which then gets the notes.
local region = track:bounce_range(0, frames, ARDOUR.InterThreadInfo(), synth, false, "notes", false)
assert(not region:isnil(), "bouncing an empty MIDI range failed")
local midiRegion = region:to_midiregion()
assert(not midiRegion:isnil(), "the bounce did not give a MIDI region")

local model = midiRegion:midi_source(0):model()
local diff = model:new_note_diff_command("notes")
local count = 0
local function beats(seconds)
	local ticks = math.floor(seconds * beatsPerSecond * ticksPerBeat + 0.5)
	return Temporal.Beats(ticks // ticksPerBeat, ticks % ticksPerBeat)
end
for key, velocity, start, length in notes:gmatch("(%d+):(%d+):([%d.]+):([%d.]+)") do
	diff:add(ARDOUR.LuaAPI.new_noteptr(1, beats(tonumber(start)), beats(tonumber(length)),
		tonumber(key), tonumber(velocity)))
	count = count + 1
end
assert(count > 0, "no notes in KORVA_NOTES")
model:apply_command(Session, diff)
track:playlist():add_region(region, Temporal.timepos_t(0), 1, false)
print("notes: " .. count)

local export = Session:simple_export()
export:set_folder(exportDir)
export:set_name("korva")
export:set_range(0, frames)
assert(export:set_preset(preset), "the export preset " .. preset .. " is not known")
assert(export:check_outputs(), "the export has no outputs")
assert(export:run_export(), "the export failed")
print("KORVA-ARDOUR-EXPORT-DONE")

close_session()
quit()
