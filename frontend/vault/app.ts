/** The application's name: in every record, and in its store's name. */
export const appName = 'passwords';
