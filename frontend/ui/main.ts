import { mount } from 'svelte';
import './styles/index.css';
import App from './App.svelte';

const target = document.getElementById('app');
if (!target) throw new Error('Missing #app');
mount(App, { target });
