// Every text of the notes section, in English and Spanish.
import type { TextTree } from '../../core';

export const NOTES_TEXT = {
  title: { en: 'Notes', es: 'Notas' },
  placeholder: {
    en: 'Drop your trade rationale, DD, or open questions… (Markdown supported)',
    es: 'Anota tu razonamiento, análisis o preguntas abiertas… (admite Markdown)',
  },
  left: { en: '{count} characters left', es: 'quedan {count} caracteres' },
  pin: { en: 'Pin', es: 'Fijar' },
  pinned: { en: 'Pinned', es: 'Fijada' },
  unpin: { en: 'Unpin', es: 'Desfijar' },
  togglePin: { en: 'Toggle pin', es: 'Fijar o desfijar' },
  save: { en: 'Save note', es: 'Guardar nota' },
  saving: { en: 'Saving…', es: 'Guardando…' },
  help: { en: 'Markdown supported. Pinned notes stay at the top.', es: 'Admite Markdown. Las notas fijadas quedan arriba.' },
  loading: { en: 'Loading notes…', es: 'Cargando notas…' },
  loadFailed: { en: 'Could not load notes.', es: 'No se pudieron cargar las notas.' },
  empty: { en: 'No notes yet for this symbol.', es: 'Aún no hay notas para este símbolo.' },
  emptyHint: { en: 'Capture trade rationale, levels to watch, or earnings notes.', es: 'Guarda tu razonamiento, niveles a vigilar o notas de resultados.' },
  edit: { en: 'Edit', es: 'Editar' },
  delete: { en: 'Delete', es: 'Eliminar' },
  cancel: { en: 'Cancel', es: 'Cancelar' },
  confirmDelete: { en: 'Delete this note?', es: '¿Eliminar esta nota?' },
  loadMore: { en: 'Load more', es: 'Cargar más' },
  saveFailed: { en: 'Could not save the note: {error}', es: 'No se pudo guardar la nota: {error}' },
  pinFailed: { en: 'Could not change the pin: {error}', es: 'No se pudo cambiar el fijado: {error}' },
  deleteFailed: { en: 'Could not delete the note: {error}. It is back in the list.', es: 'No se pudo eliminar la nota: {error}. Ha vuelto a la lista.' },
} satisfies TextTree;
