import type { HeldFrame } from '../../theme/heldLoop';

// The glyph's places in a loop of 1.2 s: at rest, up to the right, up, up to the left.
const PLACES = [
  { x: 0, y: 0, turn: 0 },
  { x: 3.5, y: -2, turn: -6 },
  { x: 0, y: -3.5, turn: 0 },
  { x: -3.5, y: -2, turn: 6 },
];
// Each quarter is held three times (at its start, halfway and its end) for a tenth of a second.
const HELD_MS = 100;

const at = ({ x, y, turn }: (typeof PLACES)[number]) =>
  `translate(${x}px, ${y}px) rotate(${turn}deg)`;

/** The magnifier's wander over the well while a scan runs, as held values. */
export const SCAN_WANDER: readonly HeldFrame[] = PLACES.flatMap((from, i) => {
  const to = PLACES[(i + 1) % PLACES.length];
  const halfway = { x: (from.x + to.x) / 2, y: (from.y + to.y) / 2, turn: (from.turn + to.turn) / 2 };
  return [at(from), at(halfway), at(to)];
}).reduce<HeldFrame[]>((frames, value) => {
  // A quarter ends where the next begins: that place stays across both.
  const last = frames.at(-1);
  if (last?.value === value) last.ms += HELD_MS;
  else frames.push({ value, ms: HELD_MS });
  return frames;
}, []);
