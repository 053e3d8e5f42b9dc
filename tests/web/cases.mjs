// What the page's tests and run.sh share: the frames pictured, from the
// desktop build (run.sh runs desktop_pictures) and from the page.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const HERE = path.dirname(fileURLToPath(import.meta.url));
export const TOP = path.resolve(HERE, '../..');

// The console line of a stage's start: it reads its two maps, and the
// first line shows when the second begins (each line's end is written
// before the next).
export const STAGE_STARTED = /^MAPA INFERIOR\.+OK$/;

// The menu's first frame, with no option.
export const MENU_FRAME = 1;

// The camera fixture (record_cameras.cpp wrote it): the plum walks from
// frame 0 and runs; v goes down at frames 20, 45, 60 and 66, so the camera
// is first person until 19, behind the plum from 20, overhead from 45,
// first person from 60 and behind from 66. The crack at frame 80 closes a
// field, which sinks from about frame 95 with a quince on it.
export const CAMERA_FIXTURE = path.join(HERE, 'cameras.replay');

// How far the page's pictures may be from the desktop's: the share of
// pixels, in percent, whose largest channel difference exceeds 16 levels.
// Each bound is a little above the share measured (in the comment), which
// comes from what the page's GL emulation cannot do as Mesa does:
//  - It lights every light as a directional one without attenuation. The
//    game's one positional light, 30 units above the start-up view and
//    fixed to the eye, is turned towards the middle of each primitive and
//    attenuated for that distance (gl_web.cpp), where the desktop lights
//    each vertex from the light at its own angle and distance. The faces
//    of a model then differ by where they lie from the model's middle: the
//    box's front and the gloves are brighter on the page, the white balls
//    darker; across the sea and the ground the light's angle and distance
//    change, toward the horizon most.
//  - GL_CLAMP becomes GL_CLAMP_TO_EDGE: the desktop's dark seams between
//    the tiles, where GL_CLAMP blends in the border colour, are missing.
//  - Rounding of the two rasterisers, below 16 levels almost everywhere.
// Whether the page shows the same camera at the same moment is checked
// apart from this (pictures.test.mjs), by the mean difference.
export const CAMERA_PICTURES = [
  { name: 'first-person', frame: 15, bound: 13 }, // 12.09%: the box's front, the balls, the horizon, seams
  { name: 'behind', frame: 40, bound: 23 },       // 21.15%: the far sea and ground, the box, the gloves
  { name: 'overhead', frame: 55, bound: 22 },     // 20.38%: the ground's edges and the sea, the models
  { name: 'collapse', frame: 105, bound: 14 },    // 12.51%: as behind, the sunk field with it
];
