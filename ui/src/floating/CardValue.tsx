import { useStoreValue, type ReadableStore } from '../store/useStoreValue';
import type { FloatingCardState } from './floatingCardStore';

/** The number: the one part of the card a new sample redraws, the buttons and icon stay drawn. */
export function CardValue({ store }: { store: ReadableStore<FloatingCardState> }) {
  const bpm = useStoreValue(store, (s) => s.sample?.bpm);
  return <strong>{bpm ?? '--'}</strong>;
}
