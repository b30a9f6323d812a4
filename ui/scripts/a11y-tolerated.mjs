// Texts whose colours the design fixes below 4.5:1. They are kept as designed and tolerated by
// the accessibility check; any other low-contrast text fails it.

const LIGHT_MUTED = '#8e8e93';
const MUTED_REASON = 'secondary text in the palette\'s muted colour';

export const TOLERATED_CONTRAST = [
  { fg: LIGHT_MUTED, where: '.toolbar-subtitle', reason: MUTED_REASON },
  { fg: LIGHT_MUTED, where: '.device-count, .device-detail, .scan-button', reason: MUTED_REASON },
  { fg: LIGHT_MUTED, where: '.hero-device, .hero-message, .switch-card-status', reason: MUTED_REASON },
  { fg: LIGHT_MUTED, where: '.chart-header p, .metric-label, .settings-row-status', reason: MUTED_REASON },
  { fg: LIGHT_MUTED, where: '.update-notes p, .update-later', reason: 'the update dialog\'s muted notes and "later"' },
  {
    fg: LIGHT_MUTED,
    where: '.fs-section-label, .fs-tile-label, .fs-preset-detail',
    reason: 'the style window\'s section labels, tile labels and template details',
  },
  { fg: '#b9b9bd', where: 'footer, .app-version', reason: 'the version footer in the subtle colour (light)' },
  { fg: '#6b7280', where: 'footer, .app-version', reason: 'the version footer in the subtle colour (dark)' },
  { fg: '#ff2d3f', where: '.hero-unit', reason: 'the "BPM" unit in the accent colour' },
  { fg: '#1f78d1', where: '.update-badge', reason: 'the update badge\'s blue on its tint' },
];

/** Drops the tolerated colour-contrast nodes from axe's findings; runs in the page. */
export function dropTolerated({ violations, tolerated }) {
  const isTolerated = (node) => {
    const data = node.any[0]?.data;
    const element = document.querySelector(node.target[0]);
    return tolerated.some(({ fg, where }) => data?.fgColor === fg && element?.closest(where));
  };
  return violations.map((violation) => ({
    ...violation,
    nodes:
      violation.id === 'color-contrast'
        ? violation.nodes.filter((node) => !isTolerated(node))
        : violation.nodes,
  }));
}
