export { default as TooltipLayer } from './TooltipLayer.svelte';
export { attachTooltip } from './tooltip.svelte.ts';
