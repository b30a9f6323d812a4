import type { HeldFrame } from '../../theme/heldLoop';

// Twelve held angles a turn of 0.9 s, as a spinner's spokes would show.
const ANGLES = 12;
const TURN_MS = 900;

/** The connect button's spinner turning, as held values. */
export const SPINNER_TURN: readonly HeldFrame[] = Array.from({ length: ANGLES }, (_, i) => ({
  value: `rotate(${(360 / ANGLES) * i}deg)`,
  ms: TURN_MS / ANGLES,
}));
