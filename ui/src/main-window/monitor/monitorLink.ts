import type { LinkSnapshot } from '../../link/linkState';
import type { ReadableStore } from '../../store/useStoreValue';

/** The part of the link controller the monitor reads and acts on. */
export interface MonitorLink extends ReadableStore<LinkSnapshot> {
  disconnectDevice: () => void;
  setFloatingVisible: (visible: boolean) => void;
  setTrayVisible: (visible: boolean) => void;
}
