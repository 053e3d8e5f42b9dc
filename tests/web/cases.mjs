// What the page's tests and run.sh share: the frames pictured, from the
// desktop build (run.sh runs desktop_pictures) and from the page.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const HERE = path.dirname(fileURLToPath(import.meta.url));
export const TOP = path.resolve(HERE, '../..');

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
//  - It lights the game's one positional light, 30 units above the start-up
//    view and fixed to the eye, as a directional one whose attenuation is
//    kept at the start-up view's middle of the scene. On the desktop, near
//    surfaces are lit at other angles (the gloves, the box's faces and the
//    quince are darker on the page, the box's top brighter) and far ones
//    are attenuated more (the sea toward the horizon). A camera whose scene
//    lies nearer the light is brighter on the desktop throughout: the
//    minimap (4% of the picture, differing whole in every picture) and the
//    overhead view (its ground is lit by 0.72 of the desktop's light on the
//    page), where almost every pixel differs by more than 16 levels.
//  - GL_CLAMP becomes GL_CLAMP_TO_EDGE: the desktop's dark seams between
//    the tiles, where GL_CLAMP blends in the border colour, are missing.
//  - Rounding of the two rasterisers, below 16 levels almost everywhere.
// Whether the page shows the same camera at the same moment is checked
// apart from this (pictures.test.mjs), by the mean difference.
export const CAMERA_PICTURES = [
  { name: 'first-person', frame: 15, bound: 11 }, // 10.27%: gloves, sea at the horizon, minimap, seams
  { name: 'behind', frame: 40, bound: 28 },       // 27.00%: the far sea and ground, gloves, box, minimap
  { name: 'overhead', frame: 55, bound: 98 },     // 97.54%: the whole view and minimap, darker on the page
  { name: 'collapse', frame: 105, bound: 31 },    // 29.87%: as behind, the sunk field with it
];
