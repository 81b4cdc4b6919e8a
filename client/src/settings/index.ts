// Public surface of the settings feature; other features import from here only.
export { BackupRestoreSection } from './backup/BackupRestoreSection';
export { registerBackupAccessor, type BackupAccessors } from './backup/sections';
export { installSettings } from './install';
