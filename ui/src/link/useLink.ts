import { useSyncExternalStore } from 'react';
import type { LinkController } from './LinkController';
import type { LinkSnapshot } from './linkState';

/** Reads one value of the link; `pick` must return a primitive or a stored reference. */
export const useLink = <T>(link: LinkController, pick: (snapshot: LinkSnapshot) => T): T =>
  useSyncExternalStore(link.subscribe, () => pick(link.getSnapshot()));
