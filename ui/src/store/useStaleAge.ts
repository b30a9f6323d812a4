import { useEffect, useState } from 'react';
import { staleAge, untilAgeChanges } from './staleValue';

/**
 * The stale age of a value that arrived at `arrivedAt` (page time in ms), or null while it is
 * fresh or there is none. The view redraws only when that answer can change: once when the value
 * goes stale, then once a second while it stays so.
 */
export function useStaleAge(arrivedAt: number | null): number | null {
  const [now, setNow] = useState(Date.now);
  useEffect(() => {
    if (arrivedAt === null) return;
    let timer: ReturnType<typeof setTimeout>;
    const wake = () => {
      setNow(Date.now());
      schedule();
    };
    const schedule = () => {
      timer = setTimeout(wake, untilAgeChanges(arrivedAt, Date.now()));
    };
    schedule();
    return () => clearTimeout(timer);
  }, [arrivedAt]);
  return arrivedAt === null ? null : staleAge(arrivedAt, now);
}
