export declare const contentSecurityPolicy: string;

export interface Served {
  /** Base address ending in a slash, e.g. http://127.0.0.1:41234/ */
  url: string;
  close(): Promise<void>;
}

export declare function serve(root: string, port?: number): Promise<Served>;
