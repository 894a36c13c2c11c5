export { default as Icon } from './Icon.svelte';
export { icons, iconNames, type IconName } from './icons.ts';
