/** A live value counts as stale once no sample has followed it for this long. */
export const STALE_AFTER_MS = 5000;

/**
 * The one rule for every view of the live value: whole seconds since the value arrived once it
 * is stale, or null while it is fresh. Views mark a stale value and keep it, so that a sensor
 * that stalls while its link stays up never passes for live.
 */
export function staleAge(arrivedAt: number, now: number): number | null {
  const age = now - arrivedAt;
  return age >= STALE_AFTER_MS ? Math.floor(age / 1000) : null;
}

/** How long until `staleAge` gives another answer: the value goes stale, or its age turns over. */
export function untilAgeChanges(arrivedAt: number, now: number): number {
  const age = now - arrivedAt;
  return age < STALE_AFTER_MS ? STALE_AFTER_MS - age : 1000 - (age % 1000);
}

/** The age as the views print it. */
export const staleAgeText = (seconds: number) => `${seconds} 秒前`;
