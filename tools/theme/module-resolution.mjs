// Module resolution hook for @material/material-color-utilities.
//
// Release 0.4.0 of the library ships a few relative imports without the ".js"
// extension (for example '../dynamiccolor/dynamic_scheme'), which Node's ES
// module loader refuses. This hook retries such an import with ".js" appended,
// and only for imports made from inside that package; everything else resolves
// as usual.

const LIBRARY_PATH = '/node_modules/@material/material-color-utilities/';

export async function resolve(request, context, nextResolve) {
    try {
        return await nextResolve(request, context);
    } catch (error) {
        const fromLibrary = context.parentURL !== undefined && context.parentURL.includes(LIBRARY_PATH);
        const relative = request.startsWith('./') || request.startsWith('../');
        if (error?.code === 'ERR_MODULE_NOT_FOUND' && fromLibrary && relative && !request.endsWith('.js')) {
            return nextResolve(`${request}.js`, context);
        }
        throw error;
    }
}
