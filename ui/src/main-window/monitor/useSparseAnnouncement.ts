import { useEffect, useRef, useState } from 'react';

/**
 * The text a live region should say: a change is passed on at once after a quiet spell of
 * `gapMs`, otherwise when the spell is over, as the newest text by then. A screen reader reads
 * out every change of a live region, and a value that changes every second would leave it no
 * time for anything else.
 */
export function useSparseAnnouncement(text: string, gapMs: number): string {
  const [said, setSaid] = useState('');
  const saidAt = useRef(-Infinity);
  useEffect(() => {
    if (text === said) return;
    const say = () => {
      saidAt.current = Date.now();
      setSaid(text);
    };
    const wait = saidAt.current + gapMs - Date.now();
    if (wait <= 0) return say();
    const timer = setTimeout(say, wait);
    return () => clearTimeout(timer);
  }, [text, said, gapMs]);
  return said;
}
